/*
 * Checks what a Scene adds to a plain node: its default size and placement, its role as the answer
 * to getScene(), its own description text and its addChild() forms when no physics world exists.
 */
#include "core/Scene.h"
#include "NodeProbe.h"
#include "core/Director.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

class SceneTest : public test::NodeFixture {};

TEST_F(SceneTest, NewSceneCoversTheWindowFromTheOrigin) {
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor point ignored, the position marks the lower left corner. Otherwise the 320 x
    // 480 scene below, anchored at (160, 240), would have its box start at (-160, -240).
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getContentSize(), Director::getInstance()->getWinSize());

    Scene* sized = Scene::createWithSize({320, 480});
    EXPECT_EQ(sized->getContentSize(), Size(320, 480));
    EXPECT_EQ(sized->getAnchorPointInPoints(), Vec2(160, 240));
    EXPECT_EQ(sized->getBoundingBox(), Rect(0, 0, 320, 480));
}

TEST_F(SceneTest, NodesFindTheirNearestScene) {
    Scene* outer = Scene::create();
    Node* middle = Node::create();
    Scene* inner = Scene::create();
    Node* leaf = Node::create();
    outer->addChild(middle);
    middle->addChild(inner);
    inner->addChild(leaf);
    // The search starts at the node itself, so a scene returns itself and leaf stops at inner
    // without reaching outer.
    EXPECT_EQ(outer->getScene(), outer);
    EXPECT_EQ(middle->getScene(), outer);
    EXPECT_EQ(leaf->getScene(), inner);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

TEST_F(SceneTest, DescriptionCarriesTheTag) {
    Scene* scene = Scene::create();
    scene->setTag(3);
    // Unlike a plain node's text, this one writes "tag" in lower case and closes the bracket.
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 3>");
}

TEST_F(SceneTest, AddingChildrenWithoutPhysicsIsOrdinary) {
    Scene* scene = Scene::create();
    Node* child = Node::create();
    child->addChild(Node::create());
    scene->addChild(child, 2, "child");
    scene->addChild(Node::create(), 1, 7);
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
    EXPECT_EQ(scene->getChildByName("child"), child);
    EXPECT_NE(scene->getChildByTag(7), nullptr);
}

} // namespace
} // namespace kite
