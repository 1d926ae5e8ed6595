/*
 * Checks what a physics world draws for debugging, first as vertices in the draw node's buffer,
 * then as pixels of a rendered frame. A test places bodies, sets a mask and calls update, which
 * fills the buffer; only then does it read the buffer or render the scene.
 */
#include "2d/SpriteDrawingFixture.h"
#include "2d/nodes/DrawNode.h"
#include "core/Scene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsDebugDraw.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// A world drawn into the 64 x 64 frame, gravity off so that nothing moves.
class PhysicsWorldDebugDrawTest : public SpriteDrawingTest {
protected:
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        scene = keep(Scene::createWithPhysics());
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysicsWorld();
        world->setGravity({0, 0});
    }

    PhysicsBody* bodyAt(PhysicsBody* body, const Vec2& position) {
        keep(body);
        body->setPosition(position);
        world->addBody(body);
        return body;
    }

    // Null until the world has made its debug drawing, so callers assert on the result before
    // reading the buffer.
    DrawNode* drawNode() const {
        return world->getDebugDraw() ? world->getDebugDraw()->getDrawNode() : nullptr;
    }

    // Accepts any strength of red, because a translucent fill over the clear color comes out
    // dimmer than the outline.
    static bool isRedOnly(const Pixel& p) { return p[0] > 0 && p[1] == 0 && p[2] == 0; }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

// A fan over 12 points makes 10 triangles and the outline takes two per side, 24 more: 34
// triangles, or 102 vertices.
TEST_F(PhysicsWorldDebugDrawTest, CircleIsATwelveGonFromItsRightmostPoint) {
    bodyAt(PhysicsBody::createCircle(10), {0, 0});
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_SHAPE);
    world->update(1.0f / 60);
    DrawNode* node = drawNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), scene);
    // Fill triangles fan out from the first point, then the outline: 3 x (3 x 12 - 2) vertices.
    ASSERT_EQ(node->getBufferCount(), 102);
    EXPECT_NEAR(node->getBuffer()[0].position.x, 10, 1e-5f);
    EXPECT_NEAR(node->getBuffer()[0].position.y, 0, 1e-5f);

    // Redrawn from scratch each update, not piled up.
    world->update(1.0f / 60);
    EXPECT_EQ(node->getBufferCount(), 102);
}

TEST_F(PhysicsWorldDebugDrawTest, ShapesAreFilledTranslucentRedInsideAnOpaqueOutline) {
    bodyAt(PhysicsBody::createCircle(10), {16, 44});
    bodyAt(PhysicsBody::createBox({16, 16}), {46, 44});
    PhysicsBody* floor = bodyAt(PhysicsBody::createStatic(), {32, 10});
    floor->addShape(PhysicsShape::createSegment({-20, 0}, {20, 0}, 2));
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_SHAPE);
    world->update(1.0f / 60);
    render(scene);

    // The circle reaches from x = 6 to 26, so 25 falls on its outline, while y = 58 is 14 above
    // the center and outside.
    const Pixel circleInside = pixel(16, 44);
    const Pixel circleEdge = pixel(25, 44);
    EXPECT_TRUE(isRedOnly(circleInside));
    EXPECT_TRUE(isRedOnly(circleEdge));
    EXPECT_LT(circleInside[0], circleEdge[0]);
    EXPECT_EQ(pixel(16, 58), kClearPixel);
    EXPECT_TRUE(isRedOnly(pixel(46, 44)));
    EXPECT_EQ(pixel(46, 54), kClearPixel);
    EXPECT_EQ(pixel(32, 10), kRedPixel);
    EXPECT_EQ(pixel(32, 16), kClearPixel);
}

TEST_F(PhysicsWorldDebugDrawTest, JointsAreBlueLinesWithGreenAnchors) {
    PhysicsBody* a = bodyAt(PhysicsBody::createCircle(2), {12, 32});
    PhysicsBody* b = bodyAt(PhysicsBody::createCircle(2), {52, 32});
    // Anchors at each body's own origin put the line from (12, 32) to (52, 32); x = 32 is its
    // middle, away from the green ends.
    world->addJoint(PhysicsJoint::createPin(a, b, Vec2::ZERO, Vec2::ZERO));
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_JOINT);
    world->update(1.0f / 60);
    render(scene);
    EXPECT_EQ(pixel(32, 32), kBluePixel);
    EXPECT_EQ(pixel(12, 32), kGreenPixel);
    EXPECT_EQ(pixel(52, 32), kGreenPixel);
    EXPECT_EQ(pixel(32, 36), kClearPixel);
}

TEST_F(PhysicsWorldDebugDrawTest, NothingIsDrawnWithoutBodiesOrMask) {
    // With the mask unset no drawing is made at all; with a mask but no bodies it exists and stays
    // empty.
    world->update(1.0f / 60);
    EXPECT_EQ(world->getDebugDraw(), nullptr);
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    world->update(1.0f / 60);
    ASSERT_NE(drawNode(), nullptr);
    EXPECT_EQ(drawNode()->getBufferCount(), 0);
}

} // namespace
} // namespace kite::test
