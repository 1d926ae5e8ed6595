#include "ActionManagerFixture.h"

#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"

namespace kite::test {
namespace {

constexpr float kEasedFrame = 1.0f / 60.0f;

// Three relative moves of a quarter second under sine, back and exponential eases.
ActionInterval* easedLegs() {
    return Sequence::create(EaseSineInOut::create(MoveBy::create(0.25f, Vec2(40, 0))),
                            EaseBackOut::create(MoveBy::create(0.25f, Vec2(0, 30))),
                            EaseExponentialIn::create(MoveBy::create(0.25f, Vec2(-40, -30))), nullptr);
}

struct Pose {
    int frame;
    float x, y;
};

class EasedSequenceFramesTest : public ActionManagerTest {
protected:
    // Runs frames up to the last pose's and checks the node's position after each pose's frame.
    void expectPoses(Node* target, const std::vector<Pose>& poses) {
        int frame = 0;
        for (const Pose& pose : poses) {
            while (frame < pose.frame) {
                manager->update(kEasedFrame);
                pool.clear();
                ++frame;
            }
            SCOPED_TRACE(frame);
            EXPECT_FLOAT_EQ(target->getPosition().x, pose.x);
            EXPECT_FLOAT_EQ(target->getPosition().y, pose.y);
        }
    }

    AutoreleasePool pool;
};

// Frames inside the legs, at each hand-over between them and past the repeats.
const std::vector<Pose> kRepeatedPoses = {
    {1, 3.0f, 4.0f},
    {7, 16.8196602f, 4.0f},
    {15, 42.5629539f, 4.0f},
    {16, 43.0f, 4.0f},
    {30, 43.0f, 34.202858f},
    {31, 43.0009384f, 34.0007019f},
    {45, 17.84161f, 15.1312065f},
    {46, 3.04005051f, 4.03003693f},
    {100, 29.2603073f, 4.05999756f},
    {271, 3.24039841f, 4.18029022f},
};

TEST_F(EasedSequenceFramesTest, RepeatedEasedLegsPassTheSamePositions) {
    Node* target = node("n");
    target->setPosition(3, 4);
    manager->addAction(RepeatForever::create(easedLegs()), target, false);
    expectPoses(target, kRepeatedPoses);
}

// A second move on the same node adds its own change to the legs'.
const std::vector<Pose> kStackedPoses = {
    {1, 0.0f, 0.0f},
    {10, 17.1803398f, 1.80000007f},
    {16, 25.0f, 3.0f},
    {31, 10.000927f, 36.0007019f},
    {46, -44.9599457f, 9.03002834f},
    {60, -19.3970375f, 11.8299885f},
    {61, -19.95998f, 12.0299883f},
    {90, -45.1183586f, 23.1612206f},
};

TEST_F(EasedSequenceFramesTest, AMoveBesideTheLegsStacksOnThem) {
    Node* target = node("n");
    manager->addAction(RepeatForever::create(easedLegs()), target, false);
    manager->addAction(MoveBy::create(1.0f, Vec2(-60, 12)), target, false);
    expectPoses(target, kStackedPoses);
    EXPECT_EQ(count(target), 1);
}

// Each run of the legs ends in a call that runs a fresh copy of them; the frames of the calls
// are recorded.
struct Restarter {
    int frame = 0;
    std::vector<int> callFrames;

    void run(Node* target) {
        target->runAction(Sequence::createOfTwo(easedLegs(), CallFuncN::create([this](Node* n) {
                                                    callFrames.push_back(frame);
                                                    run(n);
                                                })));
    }
};

const std::vector<Pose> kReplacedPoses = {
    {1, -5.0f, 2.0f},
    {15, 34.5629539f, 2.0f},
    {16, 35.0f, 2.0f},
    {45, 9.84160995f, 13.1312065f},
    {46, -4.95994949f, 2.03003693f},
    {47, -4.95999908f, 2.02999878f},
    {91, 9.88161087f, 13.1612053f},
    {92, -4.91994858f, 2.06003571f},
    {200, 35.1600037f, 2.11999512f},
};

TEST_F(EasedSequenceFramesTest, LegsReplacedByTheirCallPassTheSamePositions) {
    Node* target = node("n");
    target->setPosition(-5, 2);
    target->onEnter();
    Restarter restarter;
    restarter.run(target);
    for (const Pose& pose : kReplacedPoses) {
        while (restarter.frame < pose.frame) {
            ++restarter.frame;
            manager->update(kEasedFrame);
            pool.clear();
        }
        SCOPED_TRACE(restarter.frame);
        EXPECT_FLOAT_EQ(target->getPosition().x, pose.x);
        EXPECT_FLOAT_EQ(target->getPosition().y, pose.y);
        EXPECT_EQ(count(target), 1);
    }
    // One call per run of 46 frames, in the frame after the last leg ends.
    EXPECT_EQ(restarter.callFrames, (std::vector<int>{47, 93, 139, 185}));
    target->onExit();
}

} // namespace
} // namespace kite::test
