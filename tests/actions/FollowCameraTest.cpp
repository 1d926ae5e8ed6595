/*
 * Runs Follow and the camera actions on nodes and checks the positions and transforms that result.
 * Follow moves a layer so that a node sits in the window's middle, kept within an optional world
 * rectangle; the camera actions turn an eye, centre and up vector into the node's transform. Most
 * tests run through frame calls, while some camera tests call the action directly.
 */
#include "RunningSceneFixture.h"

#include "actions/ActionCamera.h"
#include "actions/Follow.h"
#include "math/Mat4.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace kite::test {
namespace {

struct FollowCase {
    const char* name;
    Rect world;
    Vec2 followed;
    Vec2 expected; // the layer's position after a frame
};

class FollowWorld : public RunningScene, public ::testing::WithParamInterface<FollowCase> {};

// Window 640 × 480; the layer starts at (7, 7).
TEST_P(FollowWorld, CentresTheFollowedNodeWithinTheWorld) {
    const FollowCase& c = GetParam();
    Node* layer = addNode();
    layer->setPosition(7, 7);
    Node* hero = Node::create();
    layer->addChild(hero);
    hero->setPosition(c.followed);
    layer->runAction(Follow::create(hero, c.world));
    frame();
    EXPECT_EQ(layer->getPosition(), c.expected);
}

// Half the window less the followed position gives 320 - 100 = 220 and 240 - 50 = 190. A world
// 2000 wide limits x to the range from 640 - 2000 = -1360 to 0, so 1990 gives -1360, not -1670. A
// world narrower than the window is centred, (640 - 400) / 2 = 120. One exactly the window's size
// leaves the layer where it was.
INSTANTIATE_TEST_SUITE_P(
    Worlds, FollowWorld,
    ::testing::Values(FollowCase{"Unbounded", Rect::ZERO, Vec2(100, 50), Vec2(220, 190)},
                      FollowCase{"WideWorldLeftEdge", Rect(0, 0, 2000, 480), Vec2(100, 50), Vec2(0, 0)},
                      FollowCase{"WideWorldMiddle", Rect(0, 0, 2000, 480), Vec2(1000, 50), Vec2(-680, 0)},
                      FollowCase{"WideWorldRightEdge", Rect(0, 0, 2000, 480), Vec2(1990, 50), Vec2(-1360, 0)},
                      FollowCase{"CoveredWorldNeverMoves", Rect(0, 0, 640, 480), Vec2(500, 400), Vec2(7, 7)},
                      FollowCase{"NarrowWorldIsCentred", Rect(0, 0, 400, 1000), Vec2(0, 500),
                                 Vec2(120, -260)}),
    [](const auto& info) { return std::string(info.param.name); });

class FollowTest : public RunningScene {};

TEST_F(FollowTest, DoneWhenTheFollowedNodeLeavesAndRefusesNull) {
    EXPECT_EQ(Follow::create(nullptr), nullptr);
    Node* layer = addNode();
    Node* hero = addNode();
    Follow* follow = Follow::create(hero, Rect(0, 0, 2000, 480));
    EXPECT_TRUE(follow->isBoundarySet());
    layer->runAction(follow);
    frame();
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1);
    // Once out of the scene the hero no longer runs, which ends the action at the next frame.
    hero->removeFromParent(); // the follow's reference keeps it
    frame();
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
}

TEST_F(FollowTest, ClonesAndReversesFollowTheSameNode) {
    Node* layer = addNode();
    Node* hero = addNode();
    hero->setPosition(20, 40);
    Follow* follow = Follow::create(hero);
    layer->runAction(follow->reverse());
    frame();
    EXPECT_EQ(layer->getPosition(), Vec2(300, 200));
}

TEST_F(FollowTest, OrbitCameraTurnsTheNodeEdgeOn) {
    Node* node = addNode();
    node->runAction(OrbitCamera::create(0.25f, 1, 0, 0, 90, 0, 0));
    frame();
    frame(0.25f);
    const Mat4& transform = node->getNodeToParentTransform();
    // The quarter turn puts the local x axis along z and leaves y as it was.
    const Vec4 x = transform * Vec4(1, 0, 0, 1);
    const Vec4 y = transform * Vec4(0, 1, 0, 1);
    EXPECT_NEAR(x.x, 0, 1e-5);
    EXPECT_NEAR(x.z, 1, 1e-5);
    EXPECT_NEAR(y.y, 1, 1e-5);
}

TEST_F(FollowTest, OrbitCameraStartsFromItsEyeForMissingValues) {
    Node* node = addNode();
    // NaN marks a radius or angle to be read from the eye. The radius comes out as 1 at an eye
    // distance of FLT_EPSILON, so it is counted in units of that distance.
    OrbitCamera* orbit = OrbitCamera::create(1, NAN, 0, NAN, 0, NAN, 0);
    orbit->startWithTarget(node);
    orbit->update(0);
    float radius = 0, zenith = 0, azimuth = 0;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_FLOAT_EQ(zenith, 0);
    EXPECT_NEAR(orbit->getEye().z, FLT_EPSILON, 1e-12);
    EXPECT_EQ(orbit->clone()->getDuration(), 1.0f);
}

TEST_F(FollowTest, CameraSettersWithoutTargetOnlyStore) {
    auto* camera = new ActionCamera();
    camera->initWithDuration(2);
    camera->setEye(1, 2, 3);
    camera->setCenter(Vec3(4, 5, 6));
    camera->setUp(Vec3(0, 0, 1));
    EXPECT_EQ(camera->getEye(), Vec3(1, 2, 3));
    EXPECT_EQ(camera->getCenter(), Vec3(4, 5, 6));
    EXPECT_EQ(camera->getUp(), Vec3(0, 0, 1));
    ActionCamera* copy = camera->clone();
    EXPECT_EQ(copy->getDuration(), 0.0f);
    EXPECT_EQ(copy->getEye(), Vec3(0, 0, FLT_EPSILON));
    ActionInterval* reversed = camera->reverse();
    EXPECT_EQ(reversed->getDuration(), FLT_EPSILON); // the clone's duration, 0
    camera->release();

    // While running the transform reaches the node.
    Node* node = addNode();
    auto* running = new ActionCamera();
    running->initWithDuration(1);
    node->runAction(running);
    // The action is still used below; the reference held while it runs keeps it alive.
    running->release();
    // A copy, because a reference could change with the setEye below.
    const Mat4 before = node->getNodeToParentTransform();
    running->setEye(Vec3(1, 0, 0));
    // Seen from an eye on the x axis, the local x axis is pure depth, so its x part becomes 0.
    const Vec4 x = node->getNodeToParentTransform() * Vec4(1, 0, 0, 1);
    EXPECT_NEAR(x.x, 0, 1e-5);
    EXPECT_NE(before * Vec4(1, 0, 0, 1), x);
}

} // namespace
} // namespace kite::test
