/*
 * Follows a body through the life of the node that carries it: given to a node, entering and
 * leaving the physics scene, handed to another node, and moved by a parent. Position flows both
 * ways, from node to body when the node is moved and from body to node when the world updates. A
 * body is in the world only while its node is under the physics scene.
 */
#include "PhysicsTestSupport.h"

namespace kite::test {
namespace {

using PhysicsNodeBodyTest = PhysicsWorldTest;

TEST_F(PhysicsNodeBodyTest, BodyOfANodeUnderThePhysicsSceneFollowsTheNode) {
    world->setGravity({0, 0});
    Node* node = keep(Node::create());
    // Set to a corner so that the change to the centre, made by giving the node a body, can be
    // seen.
    node->setAnchorPoint({0, 0});
    node->setPosition({40, 50});
    PhysicsBody* body = PhysicsBody::createCircle(5);
    node->setPhysicsBody(body);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(body->getNode(), node);
    EXPECT_EQ(body->getWorld(), nullptr);

    scene->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_TRUE(inSpace(body));
    EXPECT_EQ(body->getPosition(), Vec2(40, 50));

    node->setPosition({60, 70});
    node->setRotation(30);
    EXPECT_EQ(body->getPosition(), Vec2(60, 70));
    EXPECT_NEAR(body->getRotation(), 30, 1e-4f);

    body->setVelocity({60, 0});
    world->update(0.5f);
    // 60 units a second for half a second, from x = 60: 60 + 30 = 90.
    EXPECT_NEAR(node->getPosition().x, 90, 1e-3f);

    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(inSpace(body));
    // Leaving the scene took the body out of the world but not off the node; that needs this call.
    node->setPhysicsBody(nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
}

TEST_F(PhysicsNodeBodyTest, BodyMovesToItsNewNode) {
    Node* first = keep(Node::create());
    Node* second = keep(Node::create());
    scene->addChild(first);
    PhysicsBody* body = PhysicsBody::createCircle(5);
    first->setPhysicsBody(body);
    EXPECT_EQ(body->getWorld(), world);
    second->setPhysicsBody(body);
    EXPECT_EQ(first->getPhysicsBody(), nullptr);
    EXPECT_EQ(second->getPhysicsBody(), body);
    EXPECT_EQ(body->getNode(), second);
    // The second node is not in the scene, so the handover also takes the body out of the world.
    EXPECT_EQ(body->getWorld(), nullptr);
}

// The setters skip the body walk only while no node holds a body: handing a body on, and a node
// with a body dying, leave the others' bodies followed.
TEST_F(PhysicsNodeBodyTest, BodiesFollowTheirNodesWhateverOtherNodesDo) {
    Node* first = keep(Node::create());
    Node* second = keep(Node::create());
    scene->addChild(first);
    scene->addChild(second);
    PhysicsBody* handed = PhysicsBody::createCircle(5);
    first->setPhysicsBody(handed);
    second->setPhysicsBody(handed);
    // The first node lost its body in the handover, so this call must not count as another body
    // gone.
    first->setPhysicsBody(nullptr);
    second->setPosition({10, 20});
    EXPECT_EQ(handed->getPosition(), Vec2(10, 20));

    {
        // The node's last reference is in this pool, so it dies with its body at the end of the
        // block.
        AutoreleasePool pool("dying");
        Node* dying = Node::create();
        dying->setPhysicsBody(PhysicsBody::createCircle(3));
        scene->addChild(dying);
        dying->removeFromParent();
    }
    second->setPosition({30, 40});
    EXPECT_EQ(handed->getPosition(), Vec2(30, 40));

    // A parent's move reaches its child's body through the walk.
    Node* parent = keep(Node::create());
    scene->addChild(parent);
    second->removeFromParent();
    parent->addChild(second);
    parent->setPosition({5, 5});
    // The parent's offset plus the node's own place: (5, 5) + (30, 40).
    EXPECT_EQ(handed->getPosition(), Vec2(35, 45));

    second->setPhysicsBody(nullptr);
    EXPECT_EQ(handed->getNode(), nullptr);
}

} // namespace
} // namespace kite::test
