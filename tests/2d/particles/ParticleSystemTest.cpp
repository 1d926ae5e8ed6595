/*
 * Steps a plain emitter by hand and checks when it emits, how particles move, and how they and the
 * emitter end. A test takes an emitter from probe(), which starts without variance or emission,
 * changes the few settings it is about, and then calls addParticle() or update(). Results are read
 * from the particle records and from the positions that the probe collects in its quad hook. Since
 * nothing varies at random, the expected numbers can be worked out exactly from the settings and
 * the time step.
 */
#include "2d/particles/ParticleSystem.h"

#include "ParticleSystemTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kite {
namespace {

using test::ParticleProbe;

class ParticleSystemTest : public ::testing::Test {
protected:
    // Returns an emitter that lasts for the whole test: create() hands out an autoreleased object,
    // and the extra reference is noted in _owned. The capacity must be one that create() accepts,
    // because the result is used at once.
    ParticleProbe* probe(int capacity) {
        ParticleProbe* made = ParticleProbe::create(capacity);
        made->retain();
        _owned.push_back(made);
        made->makeSteady();
        return made;
    }
    Node* node() {
        Node* made = Node::create();
        made->retain();
        _owned.push_back(made);
        return made;
    }
    void TearDown() override {
        // Goes backwards so that an emitter made after its parent node is released before that
        // node.
        for (auto it = _owned.rbegin(); it != _owned.rend(); ++it) (*it)->release();
    }

    test::FrameStepper stepper;
    // Holds one reference for each entry, which TearDown() gives back.
    std::vector<Ref*> _owned;
};

// The interval is 1 / rate, and a particle is emitted only while the accumulated time is strictly
// greater than it. Each emission takes one interval off, and the remainder carries over to the
// next step.
TEST_F(ParticleSystemTest, EmitsWhileTheAccumulatorExceedsTheInterval) {
    struct Case {
        const char* what;
        int capacity;
        float rate;
        float dt;
        int expectedCount;
        float expectedAccumulator;
    };
    // In the last case the interval is 0.01, so one second would pay for far more than three
    // particles. The loop stops at the capacity and leaves 1 - 0.03 = 0.97 in the accumulator.
    const Case cases[] = {
        // 0.25 > 0.1, 0.15 > 0.1, then 0.05 stops.
        {"two of a quarter second", 10, 10, 0.25f, 2, 0.05f},
        {"exactly one interval emits nothing", 10, 10, 0.1f, 0, 0.1f},
        {"the loop stops when full", 3, 100, 1.0f, 3, 1.0f - 3 * 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleProbe* system = probe(c.capacity);
        system->setEmissionRate(c.rate);
        system->update(c.dt);
        EXPECT_EQ(system->getParticleCount(), c.expectedCount);
        EXPECT_NEAR(system->getEmissionAccumulator(), c.expectedAccumulator, 1e-5f);
    }

    // A full system neither emits nor accumulates.
    ParticleProbe* full = probe(1);
    full->setEmissionRate(100);
    full->update(0.5f);
    // The first step emitted one particle and left about 0.49. If a full emitter went on
    // accumulating, the next free place would be followed by a burst.
    const float accumulated = full->getEmissionAccumulator();
    full->update(0.5f);
    EXPECT_EQ(full->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(full->getEmissionAccumulator(), accumulated);
}

// The elapsed time advances only while the emitter is active and has an emission rate. When it
// passes the duration the emitter stops and elapsed is set to the duration itself: two steps of
// 0.3 make 0.6, but 0.5 is reported.
TEST_F(ParticleSystemTest, DurationEndsEmission) {
    struct Case {
        const char* what;
        float duration;
        float rate;
        std::vector<float> steps;
        bool active;
        float elapsed;
    };
    const Case cases[] = {
        {"for ever", ParticleSystem::DURATION_INFINITY, 1, {100, 100, 100}, true, 300},
        {"zero stops at the first step", 0, 1, {0.1f}, false, 0},
        {"stops once past the duration", 0.5f, 1, {0.3f, 0.3f}, false, 0.5f},
        {"without emission the clock stands", 0, 0, {1, 1}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capacity is well above the 300 particles that the longest case could emit, so a full
        // emitter plays no part here.
        ParticleProbe* system = probe(1000);
        system->setDuration(c.duration);
        system->setEmissionRate(c.rate);
        for (float dt : c.steps) system->update(dt);
        EXPECT_EQ(system->isActive(), c.active);
        EXPECT_FLOAT_EQ(system->getElapsed(), c.elapsed);
    }
}

// Pins down how many values addParticle() takes from std::rand(), because one draw more or less
// would shift every later particle of a seeded run. A fixed end size costs one extra draw in
// gravity mode, 19 instead of 18, while the end radius makes no difference.
TEST_F(ParticleSystemTest, EachParticleDrawsAFixedNumberOfRandomNumbers) {
    struct Case {
        const char* what;
        ParticleSystem::Mode mode;
        float endSize;
        float endRadius;
        int draws;
    };
    const Case cases[] = {
        {"gravity, end size kept", ParticleSystem::Mode::GRAVITY, -1, 0, 18},
        {"gravity, end size drawn", ParticleSystem::Mode::GRAVITY, 5, 0, 19},
        // The end radius is drawn even when it is kept.
        {"radius, end radius kept", ParticleSystem::Mode::RADIUS, -1, -1, 18},
        {"radius, end radius given", ParticleSystem::Mode::RADIUS, -1, 3, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleProbe* system = probe(1);
        system->setEmitterMode(c.mode);
        system->setEndSize(c.endSize);
        system->setEndRadius(c.endRadius);
        std::srand(7);
        ASSERT_TRUE(system->addParticle());
        // The next number marks where the generator stands after the particle was made. Seeding
        // again and discarding the expected number of draws must lead to the same place.
        const int next = std::rand();
        std::srand(7);
        for (int i = 0; i < c.draws; ++i) std::rand();
        EXPECT_EQ(std::rand(), next);
    }
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesFromThePosition) {
    ParticleProbe* system = probe(2);
    system->setGravity(Vec2(0, -10));
    system->setRadialAccel(100);
    ASSERT_TRUE(system->addParticle());
    // A particle exactly at (0, 0) feels no radial acceleration.
    system->update(0.5f);
    // The velocity changes before the position does: -10 x 0.5 gives a speed of -5, and that new
    // speed moves the particle by -5 x 0.5 = -2.5 in the same step.
    EXPECT_FLOAT_EQ(system->record(0).modeA.direction.x, 0);
    EXPECT_FLOAT_EQ(system->record(0).modeA.direction.y, -5);
    EXPECT_FLOAT_EQ(system->record(0).position.y, -2.5f);
    // Now it is below the origin: radial pushes it further down.
    system->update(0.5f);
    // Gravity adds another -5 and the radial push adds 100 x 0.5 = 50 downwards, giving -60. Half
    // a second at that speed moves the particle 30 further.
    EXPECT_FLOAT_EQ(system->record(0).modeA.direction.y, -5 - 5 - 50);
    EXPECT_FLOAT_EQ(system->record(0).position.y, -2.5f - 30);

    // With the angle and speed given, the initial direction points that way; the spin can follow it.
    ParticleProbe* aimed = probe(1);
    aimed->setAngle(90);
    aimed->setSpeed(20);
    aimed->setRotationIsDir(true);
    ASSERT_TRUE(aimed->addParticle());
    // No update has run, so these values come from addParticle() alone. An angle of 90 degrees
    // points straight up at speed 20, and the rotation takes the same angle with its sign
    // reversed.
    EXPECT_NEAR(aimed->record(0).modeA.direction.x, 0, 1e-4f);
    EXPECT_FLOAT_EQ(aimed->record(0).modeA.direction.y, 20);
    EXPECT_NEAR(aimed->record(0).rotation, -90, 1e-3f);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheSource) {
    ParticleProbe* system = probe(1);
    system->setEmitterMode(ParticleSystem::Mode::RADIUS);
    system->setStartRadius(10);
    // This constant makes the particle keep its start radius instead of moving towards an end
    // radius.
    system->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
    system->setRotatePerSecond(90);
    ASSERT_TRUE(system->addParticle());
    system->update(1);
    // Angle 0 + 90 degrees, radius kept: (-cos, -sin) x 10.
    EXPECT_NEAR(system->record(0).position.x, 0, 1e-4f);
    EXPECT_NEAR(system->record(0).position.y, -10, 1e-4f);
    EXPECT_FLOAT_EQ(system->record(0).modeB.radius, 10);

    ParticleProbe* shrinking = probe(1);
    shrinking->setEmitterMode(ParticleSystem::Mode::RADIUS);
    shrinking->setStartRadius(10);
    shrinking->setEndRadius(0);
    ASSERT_TRUE(shrinking->addParticle());
    shrinking->update(5);
    // The radius goes from 10 to 0 over the life of 10 seconds that makeSteady() sets, so it loses
    // 1 a second and half is left after 5.
    EXPECT_FLOAT_EQ(shrinking->record(0).modeB.radius, 5);
}

// Expected positions are in the emitter's own space. A particle that stays behind while the
// emitter moves 10 to the right is therefore found at -10, and one that travels along stays at 0.
TEST_F(ParticleSystemTest, PositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        const char* what;
        ParticleSystem::PositionType type;
        Vec2 emitterMove;
        Vec2 parentMove;
        Vec2 expected; // the hook's position after the moves
    };
    const Case cases[] = {
        {"free stays in the world when the emitter moves",
         ParticleSystem::PositionType::FREE,
         {10, 0},
         {0, 0},
         {-10, 0}},
        {"free stays in the world when the parent moves",
         ParticleSystem::PositionType::FREE,
         {0, 0},
         {0, 7},
         {0, -7}},
        {"relative stays in the parent when the emitter moves",
         ParticleSystem::PositionType::RELATIVE,
         {10, 0},
         {0, 0},
         {-10, 0}},
        {"relative moves with the parent", ParticleSystem::PositionType::RELATIVE, {0, 0}, {0, 7}, {0, 0}},
        {"grouped moves with the emitter", ParticleSystem::PositionType::GROUPED, {10, 0}, {0, 7}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = node();
        ParticleProbe* system = probe(1);
        parent->addChild(system);
        system->setPositionType(c.type);
        // Starting away from the origin shows that a new particle's offset is measured from where
        // the emitter was at birth: without a move it would be 0, not 5.
        system->setPosition(5, 5);
        ASSERT_TRUE(system->addParticle());
        system->setPosition(Vec2(5, 5) + c.emitterMove);
        parent->setPosition(c.parentMove);
        // The checks below expect exactly one position, the one handed over by the update that
        // follows.
        system->positions.clear();
        // A zero step leaves the particle's own motion out, so only the moves of the two nodes can
        // change the result.
        system->update(0);
        ASSERT_EQ(system->positions.size(), 1u);
        EXPECT_NEAR(system->positions[0].x, c.expected.x, 1e-4f);
        EXPECT_NEAR(system->positions[0].y, c.expected.y, 1e-4f);
    }
}

// The lives are set by hand so that two of the three particles end in one step. A removed record
// is filled from the end of the live range, and the same index is then handled again so that the
// moved particle is not missed.
TEST_F(ParticleSystemTest, DeadParticlesAreReplacedByTheLastLiveOne) {
    ParticleProbe* system = probe(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(system->addParticle());
    system->record(0).lifeLeft = 1;
    system->record(1).lifeLeft = 1;
    system->record(2).lifeLeft = 5;
    system->record(2).position = Vec2(3, 4);
    system->update(2);
    // Record 0 died, record 2 moved into it and was stepped there; record 1 died too.
    EXPECT_EQ(system->getParticleCount(), 1);
    // The moved particle had 5 seconds and lost 2, which shows that it was stepped once, neither
    // skipped nor stepped twice.
    EXPECT_FLOAT_EQ(system->record(0).lifeLeft, 3);
    ASSERT_EQ(system->positions.size(), 1u);
    // The index counts the particles handled in this update, and postStep() runs once per update,
    // not once per particle.
    EXPECT_EQ(system->getParticleIndex(), 1);
    EXPECT_EQ(system->postSteps, 1);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheEmitterOutWhenTheLastParticleDies) {
    Node* parent = node();
    ParticleProbe* system = probe(1);
    parent->addChild(system);
    system->setAutoRemoveOnFinish(true);
    ASSERT_TRUE(system->addParticle());
    system->record(0).lifeLeft = 1;
    system->update(2);
    // The emitter can still be read after its parent let it go because probe() holds a reference
    // of its own.
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_TRUE(system->positions.empty());
    // The update ended at once: nothing was uploaded.
    EXPECT_EQ(system->postSteps, 0);
}

// Stopping ends emission and lets live particles run on, while resetting ends their lives and
// makes the emitter active again.
TEST_F(ParticleSystemTest, ResetKillsAndStopKeepsTheLiveParticles) {
    ParticleProbe* system = probe(5);
    system->setEmissionRate(10);
    system->setDuration(3);
    system->update(0.35f);
    // At a rate of 10 the interval is 0.1, so 0.35 seconds pay for three particles and leave 0.05.
    ASSERT_EQ(system->getParticleCount(), 3);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // stopSystem() moves the clock to the end of the duration, although only 0.35 seconds have
    // passed.
    EXPECT_FLOAT_EQ(system->getElapsed(), 3);
    system->update(1);
    EXPECT_EQ(system->getParticleCount(), 3);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsed(), 0);
    // With emission off, the next update can only remove particles. Otherwise new ones could take
    // the place of those that the reset ended.
    system->setEmissionRate(0);
    system->update(0);
    EXPECT_EQ(system->getParticleCount(), 0);
}

// The test never calls update() itself; the stepper reaches it through scheduling, which follows
// onEnter() and onExit(). If it still ran after the exit, the second step would fill the emitter
// to 5.
TEST_F(ParticleSystemTest, RunsItsUpdateOnlyWhileRunning) {
    Node* parent = node();
    ParticleProbe* system = probe(5);
    system->setEmissionRate(10);
    parent->addChild(system);
    parent->onEnter();
    stepper.step(0.35f);
    EXPECT_EQ(system->getParticleCount(), 3);
    parent->onExit();
    stepper.step(0.35f);
    EXPECT_EQ(system->getParticleCount(), 3);
}

// A capacity of 0 is valid and gives an emitter that is full from the start, while a negative one
// gives no emitter at all.
TEST_F(ParticleSystemTest, NeverEmitsPastItsRecords) {
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(-1), nullptr);
    ParticleSystem* empty = ParticleSystem::createWithTotalParticles(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isFull());
    EXPECT_FALSE(empty->addParticle());

    // The plain emitter stores a larger total unchecked; its records stay two.
    ParticleProbe* system = probe(2);
    system->setTotalParticles(5);
    // An infinite rate makes the interval 0, so the accumulated second never runs out. Only the
    // check for a full emitter can end the loop, and it must go by the two records, not by the
    // total of 5.
    system->setEmissionRate(std::numeric_limits<float>::infinity());
    system->update(1);
    EXPECT_EQ(system->getParticleCount(), 2);
    EXPECT_EQ(system->getTotalParticles(), 5);
}

} // namespace
} // namespace kite
