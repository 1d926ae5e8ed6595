/*
 * Checks the free functions through which the node code reaches physics bodies and worlds without
 * calling their classes directly. They cover the body count, attaching and detaching, the setters,
 * and building, stepping and deleting a world. Most tests use the shared fixture's world and
 * scene. The hardest case is feedback: a world that moves a node must not take the node's
 * answering position as a new one for the body.
 */
#include "core/PhysicsHooks.h"

#include "PhysicsTestSupport.h"

namespace kite::test {
namespace {

using PhysicsHooksTest = PhysicsWorldTest;

TEST_F(PhysicsHooksTest, BodiesAreCountedWhileTheyLive) {
    // Compared with at the end in place of false, since bodies from elsewhere in the process may
    // still be alive.
    const bool before = physics::anyBodies();
    PhysicsBody* body = PhysicsBody::createCircle(1);
    body->retain();
    EXPECT_TRUE(physics::anyBodies());
    body->release();
    // The release gives back only the test's own reference; the body dies once the pool drops the
    // one it holds.
    pool.clear();
    EXPECT_EQ(physics::anyBodies(), before);
}

TEST_F(PhysicsHooksTest, AttachRetainsAndDetachLeavesTheWorld) {
    Node* node = keep(Node::create());
    PhysicsBody* body = keep(PhysicsBody::createCircle(1));
    const uint32_t references = body->getReferenceCount();
    physics::attachBody(body, node);
    EXPECT_EQ(physics::bodyNode(body), node);
    EXPECT_EQ(body->getReferenceCount(), references + 1);
    physics::addBodyToWorld(world, body);
    EXPECT_EQ(physics::bodyWorld(body), world);

    // Detaching has to undo both steps above: leave the world and give back the reference taken by
    // attaching.
    physics::detachBody(body);
    EXPECT_EQ(physics::bodyNode(body), nullptr);
    EXPECT_EQ(physics::bodyWorld(body), nullptr);
    EXPECT_FALSE(inSpace(body));
    EXPECT_EQ(body->getReferenceCount(), references);
}

TEST_F(PhysicsHooksTest, SettersReachTheBody) {
    PhysicsBody* body = keep(PhysicsBody::createCircle(1));
    physics::setBodyPosition(body, {3, 4});
    physics::setBodyRotation(body, 90);
    physics::setBodyScale(body, 2, 3);
    EXPECT_EQ(body->getPosition(), Vec2(3, 4));
    EXPECT_NEAR(body->getRotation(), 90, 1e-4f);
    EXPECT_EQ(body->getScaleX(), 2);
    EXPECT_EQ(body->getScaleY(), 3);
    // A null body is accepted and ignored.
    physics::setBodyPosition(nullptr, {1, 1});
    physics::removeBodyFromWorld(nullptr);
}

// A node that pushes a stale value back to its body whenever it is moved, as the node's own
// physics update would.
class PushBackNode : public Node {
public:
    static PushBackNode* create() {
        auto* node = new PushBackNode();
        node->init();
        node->autorelease();
        return node;
    }
    void setPosition(const Vec2& position) override {
        Node::setPosition(position);
        // Null until the test sets it, so moves made before that push nothing.
        if (body) {
            // Kept once true, because the flag is down again by the time the test can look.
            sawReset = sawReset || physics::isResettingPosition(body);
            physics::setBodyPosition(body, {-1, -1});
        }
    }
    void setRotation(float degrees) override {
        Node::setRotation(degrees);
        if (body) physics::setBodyRotation(body, 123);
    }
    PhysicsBody* body = nullptr;
    bool sawReset = false;
};

TEST_F(PhysicsHooksTest, WorldMovingTheNodeIsNotPushedBack) {
    world->setGravity({0, 0});
    PushBackNode* node = keep(PushBackNode::create());
    scene->addChild(node);
    PhysicsBody* body = circleAt({20, 30});
    body->setRotation(45);
    // Set on the body's side only, so the pushes in PushBackNode are the ones under test.
    body->setNode(node);
    node->body = body;
    world->update(1.0f / 60);
    // Proves that the world did move the node and that the push happened during the reset; without
    // this the checks below could pass idly.
    EXPECT_TRUE(node->sawReset);
    EXPECT_EQ(node->getPosition(), Vec2(20, 30));
    EXPECT_EQ(body->getPosition(), Vec2(20, 30));
    EXPECT_NEAR(body->getRotation(), 45, 1e-4f);
    EXPECT_FALSE(physics::isResettingPosition(body));
    EXPECT_FALSE(physics::isResettingRotation(body));
}

TEST(PhysicsHooksWorldTest, ConstructedWorldSteps) {
    FrameStepper stepper;
    AutoreleasePool pool("hooks-test");
    Scene* scene = Scene::create();
    PhysicsWorld* world = physics::constructWorld(scene);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getScene(), scene);
    PhysicsBody* body = PhysicsBody::createCircle(1);
    physics::addBodyToWorld(world, body);
    physics::stepWorld(world, 0.5f);
    // Half a second at the world's default gravity gives -49, which makes that gravity -98.
    EXPECT_NEAR(body->getVelocity().y, -49, 1e-4f);
    physics::stepWorld(nullptr, 0.5f);
    physics::deleteWorld(world);
    // Deleting the world lets go of its bodies, so the body must not keep a pointer to it.
    EXPECT_EQ(body->getWorld(), nullptr);
}

} // namespace
} // namespace kite::test
