/*
 * Checks that a scene made with physics owns a world and keeps it in step with the nodes beneath
 * it. The tests hang BodyNode trees under scenes and then ask each body which world it belongs to.
 * Bodies join when their tree is added, move on with it to another scene, and lose their world
 * when the scene dies. Time reaches the world in two ways here: through the frames of the
 * fixture's stepper, or by calling the scene's update directly.
 */
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"
#include "math/Geometry.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// A node that drives a body, attached the way a node takes one.
class BodyNode : public Node {
public:
    // The body is attached while the node still has no parent, so it can only join a world later,
    // when the node's tree is added to a scene. The node is autoreleased: a caller that adds it to
    // no parent must retain it to keep it past the pool.
    static BodyNode* create(PhysicsBody* body) {
        auto* node = new BodyNode();
        node->init();
        node->autorelease();
        node->setPhysicsBody(body);
        return node;
    }
};

PhysicsBody* box() {
    return PhysicsBody::createBox(Size(10, 10));
}

class PhysicsSceneTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the stepper is in place before the test
    // body makes its first node and goes only after the body has returned.
    FrameStepper stepper;
};

TEST_F(PhysicsSceneTest, SceneWithPhysicsOwnsAWorldForItself) {
    Scene* scene = Scene::createWithPhysics();
    ASSERT_NE(scene, nullptr);
    PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getScene(), scene);
    EXPECT_EQ(scene->getScene(), scene);
    EXPECT_EQ(scene->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    // The counterpart: a scene from the plain creator has no world, so callers must expect null
    // here.
    EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);
}

// Wraps one overload of addChild, so that the same test body proves that each way of adding a
// child also registers bodies.
struct AddCase {
    const char* name;
    std::function<void(Scene*, Node*)> add;
};

class PhysicsSceneAddTest : public PhysicsSceneTest, public ::testing::WithParamInterface<AddCase> {};

// A tree whose root, grandchild and second child drive bodies; the middle child has none.
TEST_P(PhysicsSceneAddTest, BodiesOfTheAddedTreeJoinTheWorldDepthFirst) {
    PhysicsBody* rootBody = box();
    PhysicsBody* grandchildBody = box();
    PhysicsBody* secondBody = box();
    Node* root = BodyNode::create(rootBody);
    Node* middle = Node::create();
    // The middle node has no body of its own, so the search for bodies has to go on through it to
    // reach the grandchild.
    middle->addChild(BodyNode::create(grandchildBody));
    root->addChild(middle);
    root->addChild(BodyNode::create(secondBody));

    // The scene comes after the finished tree, so one addChild has to find all three bodies at
    // once.
    Scene* scene = Scene::createWithPhysics();
    GetParam().add(scene, root);
    const Vector<PhysicsBody*>& bodies = scene->getPhysicsWorld()->getAllBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // The order tells depth first from breadth first: secondBody sits one level below the root and
    // grandchildBody two, so a breadth-first walk would put secondBody at index 1.
    EXPECT_EQ(bodies.at(0), rootBody);
    EXPECT_EQ(bodies.at(1), grandchildBody);
    EXPECT_EQ(bodies.at(2), secondBody);
    for (PhysicsBody* body : {rootBody, grandchildBody, secondBody})
        EXPECT_EQ(body->getWorld(), scene->getPhysicsWorld());

    // The same tree in a scene without physics is added as any child.
    Scene* plain = Scene::create();
    Node* other = Node::create();
    PhysicsBody* otherBody = box();
    other->addChild(BodyNode::create(otherBody));
    GetParam().add(plain, other);
    EXPECT_EQ(other->getParent(), plain);
    EXPECT_EQ(otherBody->getWorld(), nullptr);
}

// GoogleTest appends the case name to the test name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, PhysicsSceneAddTest,
    ::testing::Values(AddCase{"Child", [](Scene* s, Node* n) { s->addChild(n); }},
                      AddCase{"WithZ", [](Scene* s, Node* n) { s->addChild(n, 3); }},
                      AddCase{"WithTag", [](Scene* s, Node* n) { s->addChild(n, 0, 7); }},
                      AddCase{"WithName", [](Scene* s, Node* n) { s->addChild(n, 0, std::string("tree")); }}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneTest, BodiesAddedDeeperUnderTheSceneJoinToo) {
    Scene* scene = Scene::createWithPhysics();
    Node* layer = Node::create();
    scene->addChild(layer);
    PhysicsBody* body = box();
    layer->addChild(BodyNode::create(body));
    EXPECT_EQ(body->getWorld(), scene->getPhysicsWorld());

    // Moving the tree to another physics scene moves the body to that world.
    Scene* second = Scene::createWithPhysics();
    // The extra reference keeps the layer alive between leaving one parent and joining the next;
    // it is given back once the second scene holds the layer.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    second->addChild(layer);
    layer->release();
    EXPECT_EQ(body->getWorld(), second->getPhysicsWorld());
    EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty());
}

// The running scene steps its world from its scheduled update: the node falls with its body.
TEST_F(PhysicsSceneTest, RunningSceneStepsItsWorldEveryFrame) {
    Scene* scene = Scene::createWithPhysics();
    PhysicsBody* body = box();
    Node* node = BodyNode::create(body);
    node->setPosition(Vec2(100, 400));
    scene->addChild(node);
    // Before any step the body already stands where its node was placed, so the fall starts from
    // 400.
    EXPECT_EQ(body->getPosition(), Vec2(100, 400));

    stepper.runWithScene(scene);
    stepper.steps(30);
    const float velocity = body->getVelocity().y;
    // Thirty steps of 1/60 s at -98 give -98 * 30 / 60 = -49. The tolerance is the velocity gained
    // in one step, about 1.63, so one step more or less still passes.
    EXPECT_NEAR(velocity, -98.0f * 30 / 60, 98.0f / 60 + 1e-3f);
    EXPECT_LT(node->getPosition().y, 400);
    EXPECT_EQ(node->getPosition(), body->getPosition());
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);

    // A paused scene does not step.
    scene->pause();
    // A copy, not a reference, so that it keeps the old value if the node moves on.
    const Vec2 stopped = node->getPosition();
    stepper.steps(5);
    EXPECT_EQ(node->getPosition(), stopped);
    // The velocity is checked besides the position, since gravity would change it even in a step
    // that moved the node very little.
    EXPECT_EQ(body->getVelocity().y, velocity);
}

TEST_F(PhysicsSceneTest, UpdateStepsTheWorldByTheDelta) {
    Scene* scene = Scene::createWithPhysics();
    PhysicsBody* body = box();
    scene->addChild(BodyNode::create(body));
    // Called by hand on a scene that is not running, so no frame adds time of its own: -98 * 0.5 =
    // -49.
    scene->update(0.5f);
    EXPECT_NEAR(body->getVelocity().y, -49.0f, 1e-3f);
}

// The world goes with its scene: a body that outlives the scene no longer has a world.
TEST_F(PhysicsSceneTest, DestroyingTheSceneDeletesItsWorld) {
    PhysicsBody* body = box();
    // This reference lets the body outlive the scene and the node, which would otherwise be free
    // to take it with them.
    body->retain();
    {
        // Scene and node are autoreleased into this inner pool, so both die at the closing brace
        // and the checks after it see the world already gone.
        AutoreleasePool pool("scene");
        Scene* scene = Scene::createWithPhysics();
        scene->addChild(BodyNode::create(body));
        EXPECT_NE(body->getWorld(), nullptr);
    }
    EXPECT_EQ(body->getWorld(), nullptr);
    body->release();
}

} // namespace
} // namespace kite::test
