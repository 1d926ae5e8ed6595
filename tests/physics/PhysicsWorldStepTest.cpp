/*
 * Checks how a world's update turns elapsed time into steps of the Chipmunk space, and how bodies
 * and their nodes come out of them. A test sets up gravity, force, damping or a node, calls update
 * and reads the result from the body or node, or from the library's own objects where the two
 * sides could disagree. Expected falling speeds are gravity times the time stepped, for example
 * -98 / 60 after one update of 1/60 s.
 */
#include "PhysicsTestSupport.h"

#include "physics/ChipmunkAdapter.h"

#include <cmath>

namespace kite::test {
namespace {

using PhysicsWorldStepTest = PhysicsWorldTest;

TEST_F(PhysicsWorldStepTest, NewWorldFallsAtDefaultGravityAndDrawsNothing) {
    EXPECT_EQ(world->getGravity(), Vec2(0, -98));
    EXPECT_EQ(world->getSpeed(), 1.0f);
    EXPECT_EQ(world->getUpdateRate(), 1);
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_NONE);
    // Read from the library's space too, since a default kept only in the wrapper would not pull
    // on bodies.
    const cpVect gravity = cpSpaceGetGravity(space());
    EXPECT_EQ(gravity.x, 0);
    EXPECT_EQ(gravity.y, -98);

    PhysicsBody* body = circleAt({0, 0});
    world->update(1.0f / 60);
    EXPECT_NEAR(body->getVelocity().y, -98.0f / 60, 1e-4f);
    world->update(1.0f / 60);
    EXPECT_NEAR(body->getVelocity().y, -2 * 98.0f / 60, 1e-4f);
    EXPECT_EQ(world->getDebugDraw(), nullptr);
}

// The space steps once every update-rate updates, by the time gathered since the last step
// times the speed; a falling body's velocity shows each step.
struct StepCase {
    const char* name;
    int updateRate;
    float speed;
    std::vector<float> deltas;
    // One vertical velocity per delta; the test indexes this list by the deltas, so both must have
    // the same length.
    std::vector<float> velocityAfterEach;
};

class PhysicsWorldStepRateTest : public PhysicsWorldTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsWorldStepRateTest, StepsByGatheredTimeTimesSpeed) {
    const StepCase& c = GetParam();
    world->setUpdateRate(c.updateRate);
    world->setSpeed(c.speed);
    PhysicsBody* body = circleAt({0, 0});
    for (size_t i = 0; i < c.deltas.size(); ++i) {
        world->update(c.deltas[i]);
        EXPECT_NEAR(body->getVelocity().y, c.velocityAfterEach[i], 1e-3f) << "after update " << i;
    }
}

// In thirdThenAgain three deltas gather 0.06 s, and -98 x 0.06 = -5.88; the next three add only
// 0.03 s, or -2.94, giving -8.82, which fails if the gathered time is not cleared after a step.
// Speed 2 turns 0.02 s into 0.04 s, and -98 x 0.04 = -3.92.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldStepRateTest,
    ::testing::Values(StepCase{"everyUpdate", 1, 1, {0.02f, 0.02f}, {-1.96f, -3.92f}},
                      StepCase{"everyThird", 3, 1, {0.02f, 0.02f, 0.02f, 0.02f}, {0, 0, -5.88f, -5.88f}},
                      StepCase{"thirdThenAgain",
                               3,
                               1,
                               {0.02f, 0.02f, 0.02f, 0.01f, 0.01f, 0.01f},
                               {0, 0, -5.88f, -5.88f, -5.88f, -8.82f}},
                      StepCase{"doubleSpeed", 1, 2, {0.02f}, {-3.92f}},
                      StepCase{"stopped", 1, 0, {0.02f, 0.02f}, {0, 0}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(PhysicsWorldStepTest, BodyWithoutGravityKeepsItsVelocityStepAfterStep) {
    PhysicsBody* floating = circleAt({0, 0});
    floating->setGravityEnable(false);
    floating->setVelocity({10, 0});
    PhysicsBody* falling = circleAt({100, 0});
    // Thirty steps make 0.5 s, so the floating body goes 10 x 0.5 = 5 while the falling one nears
    // -49.
    for (int i = 0; i < 30; ++i) world->update(1.0f / 60);
    EXPECT_NEAR(floating->getVelocity().x, 10, 1e-4f);
    EXPECT_NEAR(floating->getVelocity().y, 0, 1e-4f);
    EXPECT_NEAR(floating->getPosition().x, 5, 1e-3f);
    EXPECT_NEAR(floating->getPosition().y, 0, 1e-4f);
    EXPECT_LT(falling->getVelocity().y, -40);

    // Gravity back on: it falls from then on, in this world and after a move to another.
    floating->setGravityEnable(true);
    world->update(1.0f / 60);
    EXPECT_NEAR(floating->getVelocity().y, -98.0f / 60, 1e-4f);
    // Off again before the move, so the other world's gravity adds nothing and the velocity stays
    // at what the single step above gave.
    floating->setGravityEnable(false);
    Scene* other = keep(Scene::createWithPhysics());
    other->getPhysicsWorld()->addBody(floating);
    other->getPhysicsWorld()->update(1.0f / 60);
    EXPECT_NEAR(floating->getVelocity().y, -98.0f / 60, 1e-4f);
}

// An applied force stays on the body: it acts at every step, not only at the next one.
TEST_F(PhysicsWorldStepTest, AppliedForceActsAtEveryStep) {
    world->setGravity({0, 0});
    PhysicsBody* body = circleAt({0, 0});
    // Each step adds 60 / 60 = 1, taking the body's mass as 1.
    body->applyForce({60, 0});
    const float expected[] = {1, 2, 3};
    for (float velocity : expected) {
        world->update(1.0f / 60);
        EXPECT_NEAR(body->getVelocity().x, velocity, 1e-4f);
    }
}

// A body of infinite mass is made and stepped: gravity moves it, a force does not.
TEST_F(PhysicsWorldStepTest, InfiniteMassBodyFallsAndForcesDoNotMoveIt) {
    PhysicsBody* heavy = keep(PhysicsBody::create(INFINITY, 1));
    ASSERT_NE(heavy, nullptr);
    world->addBody(heavy);
    heavy->applyForce({1000, 0});
    world->update(1.0f / 60);
    EXPECT_NEAR(heavy->getVelocity().y, -98.0f / 60, 1e-4f);
    // An exact zero: force over infinite mass gives no acceleration, and a NaN from the arithmetic
    // would fail here.
    EXPECT_EQ(heavy->getVelocity().x, 0);
}

TEST_F(PhysicsWorldStepTest, StepMovesTheBodysNodeInItsParentsSpace) {
    Node* parent = keep(Node::create());
    parent->setPosition({100, 50});
    scene->addChild(parent);
    Node* node = keep(Node::create());
    parent->addChild(node);
    PhysicsBody* body = keep(PhysicsBody::createCircle(5));
    body->setNode(node);
    world->setGravity({0, 0});
    world->addBody(body);
    body->setPosition({130, 70});
    body->setRotation(30);

    world->update(1.0f / 60);
    EXPECT_NEAR(node->getPosition().x, 30, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 20, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 30, 1e-4f);

    // Under a turned parent the node gets the body's place in the parent's space and the body's
    // rotation less the ancestors'.
    parent->setRotation(10);
    // The body has not moved, only the parent has turned: x = 30 cos 10 - 20 sin 10, y = 30 sin 10
    // + 20 cos 10, and the node's rotation is 30 - 10.
    world->update(1.0f / 60);
    // (30, 20) from the parent's origin, turned back by 10 degrees.
    EXPECT_NEAR(node->getPosition().x, 26.0713f, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 24.9056f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 20, 1e-4f);
    EXPECT_FALSE(body->isResettingPosition());
    EXPECT_FALSE(body->isResettingRotation());
}

TEST_F(PhysicsWorldStepTest, RotationReadsTheLibraryAngleClockwiseInDegrees) {
    PhysicsBody* body = keep(PhysicsBody::createCircle(5));
    // The library counts radians counterclockwise, so pi / 2 reads as -90. The offset is
    // subtracted on reading, -90 - 10 = -100, and added on writing, so setting -100 leads back to
    // pi / 2.
    cpBodySetAngle(libraryBody(body), CP_PI / 2);
    EXPECT_NEAR(body->getRotation(), -90, 1e-4f);
    body->setRotationOffset(10);
    EXPECT_NEAR(body->getRotation(), -100, 1e-4f);
    body->setRotation(-100);
    EXPECT_NEAR(cpBodyGetAngle(libraryBody(body)), CP_PI / 2, 1e-6);

    // The same rule for positions: the library gets 10 + 1 and 20 + 2, and the getter takes the
    // offset off again.
    body->setPositionOffset({1, 2});
    body->setPosition({10, 20});
    EXPECT_EQ(cpBodyGetPosition(libraryBody(body)).x, 11);
    EXPECT_EQ(cpBodyGetPosition(libraryBody(body)).y, 22);
    EXPECT_EQ(body->getPosition(), Vec2(10, 20));
}

TEST_F(PhysicsWorldStepTest, DampingSlowsAwakeDynamicBodies) {
    world->setGravity({0, 0});
    PhysicsBody* body = circleAt({0, 0});
    Node* node = keep(Node::create());
    body->setNode(node);
    body->setLinearDamping(6);
    body->setAngularDamping(3);
    body->setVelocity({100, 0});
    body->setAngularVelocity(2);
    world->update(0.1f);
    // clamp(1 - 0.1 x 6) = 0.4 and clamp(1 - 0.1 x 3) = 0.7.
    EXPECT_NEAR(body->getVelocity().x, 40, 1e-3f);
    EXPECT_NEAR(body->getAngularVelocity(), 1.4f, 1e-4f);
    // 1 - 0.1 x 20 = -1 is clamped to 0, so strong damping stops the body and does not turn it
    // round.
    body->setLinearDamping(20);
    world->update(0.1f);
    EXPECT_EQ(body->getVelocity().x, 0);
}

} // namespace
} // namespace kite::test
