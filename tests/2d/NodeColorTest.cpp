/*
 * Checks how opacity and colour pass from a node to its subtree. A node keeps the value it was
 * given apart from the displayed one, which is scaled by the parent's displayed value when the
 * parent cascades. Two table-driven tests pin the arithmetic for one parent and child; the others
 * cover longer chains, late children, switching a cascade on or off, and the older colour
 * interface.
 */
#include "NodeProbe.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>

namespace kite {
namespace {

using test::ProbeNode;

// Each test starts with a fresh parent that already holds one child; a cascade has to be turned on
// by the test that needs it.
class NodeColor : public test::NodeFixture {
protected:
    void SetUp() override {
        parent = ProbeNode::create("parent", nullptr);
        child = ProbeNode::create("child", nullptr);
        parent->addChild(child);
    }
    ProbeNode* parent = nullptr;
    ProbeNode* child = nullptr;
};

struct OpacityCase {
    const char* name;
    bool cascade;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    // The child's displayed opacity: parent times child over 255, fraction dropped, or the child's
    // own value without a cascade.
    uint8_t expected;
};

class NodeOpacityCascade : public NodeColor, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(NodeOpacityCascade, ScalesByTheCascadingParent) {
    const OpacityCase& c = GetParam();
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setOpacity(c.parentOpacity);
    child->setOpacity(c.childOpacity);
    // Cascading must leave the child's own value alone; only the displayed one changes.
    EXPECT_EQ(child->getOpacity(), c.childOpacity);
    EXPECT_EQ(child->getDisplayedOpacity(), c.expected);
}

// 128 * 128 / 255 is 64.25 and gives 64; 100 * 200 / 255 is 78.4 and gives 78. The last argument
// turns each case's name into part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NodeOpacityCascade,
                         ::testing::Values(OpacityCase{"HalfOfHalf", true, 128, 128, 64},
                                           OpacityCase{"Opaque", true, 255, 255, 255},
                                           OpacityCase{"Truncated", true, 100, 200, 78},
                                           OpacityCase{"Transparent", true, 0, 200, 0},
                                           OpacityCase{"NoCascade", false, 50, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    Color3B parentColor;
    Color3B childColor;
    Color3B expected;
};

class NodeColorCascade : public NodeColor, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(NodeColorCascade, ScalesEachChannelByTheCascadingParent) {
    const ColorCase& c = GetParam();
    parent->setCascadeColorEnabled(true);
    parent->setColor(c.parentColor);
    child->setColor(c.childColor);
    EXPECT_EQ(child->getColor(), c.childColor);
    EXPECT_EQ(child->getDisplayedColor(), c.expected);
}

// Each channel is scaled by itself. In "Truncated", green is 200 * 200 / 255 = 156.9, which gives
// 156 where rounding would give 157.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeColorCascade,
    ::testing::Values(ColorCase{"WhiteChild", {255, 0, 0}, {255, 255, 255}, {255, 0, 0}},
                      ColorCase{"GreyChild", {255, 0, 0}, {128, 128, 128}, {128, 0, 0}},
                      ColorCase{"Truncated", {100, 200, 255}, {200, 200, 200}, {78, 156, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeColor, ParentChangesReachTheSubtreeAtOnce) {
    ProbeNode* grandchild = ProbeNode::create("grandchild", nullptr);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The grandchild is scaled by the child's displayed 64, not by its own setting of 128, so the
    // parent's share is included.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST_F(NodeColor, ANonCascadingParentBreaksTheChain) {
    ProbeNode* grandchild = ProbeNode::create("grandchild", nullptr);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    // The child shows 100 but does not cascade, so the grandchild stays at its own 255.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
}

TEST_F(NodeColor, ChildAddedToACascadingParentTakesItsValues) {
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({0, 255, 0});
    parent->setOpacity(51);
    ProbeNode* late = ProbeNode::create("late", nullptr);
    // Set before the node is added, so the displayed values below have to come from addChild
    // itself.
    late->setColor({255, 128, 255});
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(0, 128, 0));
    EXPECT_EQ(late->getDisplayedOpacity(), 51);
}

TEST_F(NodeColor, DisablingOpacityCascadeRestoresRealValues) {
    Node* top = Node::create();
    top->setCascadeOpacityEnabled(true);
    top->addChild(parent);
    top->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(200);
    child->setOpacity(100);
    // 200 * 128 / 255 gives 100, and the child is scaled by that result: 100 * 100 / 255 gives 39.
    ASSERT_EQ(parent->getDisplayedOpacity(), 100);
    ASSERT_EQ(child->getDisplayedOpacity(), 39);

    // Only the parent's cascade is switched off; top still cascades with 128, yet the parent is
    // expected to show its own 200.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(parent->getDisplayedOpacity(), 200) << "its own displayed value returns to the real one";
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
}

TEST_F(NodeColor, DisablingColorCascadeLeavesTheParentsDisplayedColor) {
    Node* top = Node::create();
    top->setCascadeColorEnabled(true);
    top->addChild(parent);
    top->setColor({255, 0, 255});
    parent->setCascadeColorEnabled(true);
    child->setColor({100, 100, 100});
    ASSERT_EQ(parent->getDisplayedColor(), Color3B(255, 0, 255));
    ASSERT_EQ(child->getDisplayedColor(), Color3B(100, 0, 100));

    parent->setCascadeColorEnabled(false);
    // Unlike opacity, the parent's displayed colour keeps the tint from top; only the child
    // returns to its own colour.
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 0, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
}

TEST_F(NodeColor, EnablingATwiceEnabledCascadeDoesNothing) {
    parent->setCascadeOpacityEnabled(true);
    // Counted after the first enabling, so that updates made by that call do not enter the
    // comparison.
    const int parentUpdates = parent->colorUpdates, childUpdates = child->colorUpdates;
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(parent->colorUpdates, parentUpdates);
    EXPECT_EQ(child->colorUpdates, childUpdates);
    parent->setOpacity(10);
    // One change costs one update per node, which also shows that the second enabling did not
    // break the cascade.
    EXPECT_EQ(parent->colorUpdates, parentUpdates + 1);
    EXPECT_EQ(child->colorUpdates, childUpdates + 1);
}

TEST_F(NodeColor, LegacyInterfaceAnswersWithTheNodesValues) {
    __NodeRGBA* node = __NodeRGBA::create();
    // Values are set through the interface and read through the node, so both have to share one
    // state.
    __RGBAProtocol* legacy = node;
    legacy->setOpacity(7);
    legacy->setColor({1, 2, 3});
    EXPECT_EQ(node->getDisplayedOpacity(), 7);
    EXPECT_EQ(static_cast<Node*>(node)->getColor(), Color3B(1, 2, 3));
    EXPECT_FALSE(legacy->isOpacityModifyRGB());
}

} // namespace
} // namespace kite
