#include "PhysicsTestSupport.h"

namespace kite::test {
namespace {

using PhysicsNodeBodyTest = PhysicsWorldTest;

TEST_F(PhysicsNodeBodyTest, BodyOfANodeUnderThePhysicsSceneFollowsTheNode) {
    world->setGravity({0, 0});
    Node* node = keep(Node::create());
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
    EXPECT_NEAR(node->getPosition().x, 90, 1e-3f);

    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(inSpace(body));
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
    EXPECT_EQ(body->getWorld(), nullptr);
}

} // namespace
} // namespace kite::test
