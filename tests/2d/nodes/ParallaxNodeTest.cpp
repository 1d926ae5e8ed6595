/*
 * Checks that a parallax node moves each child by its own ratio of the node's absolute position,
 * plus an offset. Adding a child with a ratio and offset creates an entry beside the ordinary
 * child list, and the two must stay in step through refusals and removals. Positions are worked
 * out again during a visit, and only if the absolute position differs from the one last seen. The
 * tests therefore set positions first, call visitRoot, and then look at the child or at the event
 * log.
 */
#include "2d/nodes/ParallaxNode.h"
#include "2d/NodeProbe.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::EventLog;
using test::ProbeNode;

class ParallaxNodeTest : public test::NodeFixture {
protected:
    ProbeNode* probe(const std::string& label) { return ProbeNode::create(label, &log); }
    ssize_t entries() const { return parallax->getParallaxArray()->count; }
    PointObject* entry(ssize_t index) const {
        // The array stores untyped items, so the cast relies on the parallax node putting nothing
        // but PointObject entries in it. The index must be below entries().
        return static_cast<PointObject*>(parallax->getParallaxArray()->items[index]);
    }

    Node* world = Node::create(); // the parallax node's parent
    ParallaxNode* parallax = ParallaxNode::create();
};

// A child the node tree refuses gets no entry either (a null one was dereferenced).
TEST_F(ParallaxNodeTest, RefusedChildrenGetNoEntry) {
    parallax->addChild(nullptr, 1, Vec2(1, 1), Vec2(0, 0));
    Node* child = probe("a");
    parallax->addChild(child, 1, Vec2(1, 1), Vec2(0, 0));
    // A second add with another ratio must not leave a second entry for the same child.
    parallax->addChild(child, 1, Vec2(2, 2), Vec2(0, 0));
    EXPECT_EQ(parallax->getChildrenCount(), 1);
    EXPECT_EQ(entries(), 1);
}

TEST_F(ParallaxNodeTest, OnlyTheFormWithRatioAndOffsetAddsAChild) {
    // The forms inherited from Node carry no ratio or offset, so they must leave both the child
    // list and the entries empty.
    parallax->addChild(probe("a"));
    parallax->addChild(probe("b"), 1);
    parallax->addChild(probe("c"), 1, 7);
    parallax->addChild(probe("d"), 1, std::string("d"));
    EXPECT_EQ(parallax->getChildrenCount(), 0);
    EXPECT_EQ(entries(), 0);

    Node* child = probe("e");
    child->setTag(5);
    child->setName("layer");
    // This form takes no tag or name, so those set on the child beforehand have to survive the
    // call.
    parallax->addChild(child, 2, Vec2(0.5f, 0.5f), Vec2(3, 4));
    ASSERT_EQ(parallax->getChildrenCount(), 1);
    EXPECT_EQ(child->getTag(), 5);
    EXPECT_EQ(child->getName(), "layer");
    EXPECT_EQ(child->getLocalZOrder(), 2);
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(entry(0)->getChild(), child);
    EXPECT_EQ(entry(0)->getRatio(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(entry(0)->getOffset(), Vec2(3, 4));
}

struct FollowCase {
    const char* name;
    Vec2 ratio;
    Vec2 offset;
    Vec2 worldPosition;
    Vec2 parallaxPosition;
    // Position in the parallax node's own space: the node's absolute position is taken away and
    // the scaled one added, absolute x ratio - absolute + offset.
    Vec2 expectedInNode;
};

class ParallaxFollow : public ParallaxNodeTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ParallaxFollow, ChildIsRepositionedAtTheNextVisit) {
    const FollowCase& c = GetParam();
    world->addChild(parallax);
    ProbeNode* child = probe("child");
    parallax->addChild(child, 0, c.ratio, c.offset);
    EXPECT_EQ(child->getPosition(), c.offset); // placed for absolute position (0, 0)

    // Moving either node does not touch the child yet; the visit does.
    world->setPosition(c.worldPosition);
    parallax->setPosition(c.parallaxPosition);
    visitRoot(world);
    EXPECT_FLOAT_EQ(child->getPosition().x, c.expectedInNode.x);
    EXPECT_FLOAT_EQ(child->getPosition().y, c.expectedInNode.y);
    // Where it was drawn: the absolute position times the ratio, plus the offset.
    const Vec2 absolute = c.worldPosition + c.parallaxPosition;
    // Elements 12 and 13 hold the x and y translation of the matrix. For AncestorsCount the
    // absolute position is (40, -20), so the child is drawn at (40 x 0.5 + 1, -20 x 2 + 1) = (21,
    // -39), and in the node it sits at (-19, -19).
    EXPECT_FLOAT_EQ(child->drawTransform.m[12], absolute.x * c.ratio.x + c.offset.x);
    EXPECT_FLOAT_EQ(child->drawTransform.m[13], absolute.y * c.ratio.y + c.offset.y);
}

const FollowCase kFollowCases[] = {
    {"HalfSpeed", {0.5f, 0.5f}, {10, 0}, {0, 0}, {100, 0}, {-40, 0}},
    {"MovesWithTheNode", {1, 1}, {2, 3}, {0, 0}, {50, 60}, {2, 3}},
    {"StaysOnScreen", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {-50, -60}},
    {"AncestorsCount", {0.5f, 2}, {1, 1}, {20, 10}, {20, -30}, {-19, -19}},
};

INSTANTIATE_TEST_SUITE_P(Ratios, ParallaxFollow, ::testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The children are added in neither ascending nor descending z order, so the log can only match if
// they are sorted; the negative one comes first.
TEST_F(ParallaxNodeTest, ChildrenDrawInZOrderAtTheirParallaxPlaces) {
    parallax->addChild(probe("front"), 1, Vec2(1, 1), Vec2(0, 0));
    parallax->addChild(probe("back"), -1, Vec2(0, 0), Vec2(0, 0));
    parallax->addChild(probe("middle"), 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
    parallax->setPosition(10, 0);
    visitRoot(parallax);
    EXPECT_EQ(log, (EventLog{"back:draw", "middle:draw", "front:draw"}));
}

TEST_F(ParallaxNodeTest, AbsolutePositionOfTheInitialLastPositionDoesNotReposition) {
    ProbeNode* child = probe("child");
    parallax->addChild(child, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
    // (-100, -100) is the value the last position starts with, so the first visit sees no movement
    // and leaves the child where it was put by hand.
    parallax->setPosition(-100, -100);
    child->setPosition(7, 7);
    visitRoot(parallax);
    EXPECT_EQ(child->getPosition(), Vec2(7, 7));

    parallax->setPosition(-100, -90);
    visitRoot(parallax);
    // Now y differs, and both axes are worked out again: 100 - 100 x 0.5 = 50 and 90 - 90 x 0.5 =
    // 45.
    EXPECT_EQ(child->getPosition(), Vec2(50, 45));
}

TEST_F(ParallaxNodeTest, UnmovedNodeLeavesItsChildrenAlone) {
    ProbeNode* child = probe("child");
    parallax->addChild(child, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
    parallax->setPosition(10, 10);
    visitRoot(parallax);
    child->setPosition(1, 1);
    visitRoot(parallax);
    // Repositioning would have put the child back at -10 + 10 x 0.5 = -5 on both axes.
    EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

TEST_F(ParallaxNodeTest, RemovingAChildDropsItsEntryOnly) {
    Node* first = probe("first");
    Node* second = probe("second");
    parallax->addChild(first, 0, Vec2(1, 1), Vec2(0, 0));
    parallax->addChild(second, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
    ASSERT_EQ(entries(), 2);

    // This node was never added, so its removal must not take an entry of another child with it.
    parallax->removeChild(probe("stranger"), true);
    EXPECT_EQ(entries(), 2);

    // Removal begun from the child's side must drop the entry too; otherwise the next visit would
    // move a child that has left. The second entry closes up to index 0.
    first->removeFromParent();
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(entry(0)->getChild(), second);
    EXPECT_EQ(parallax->getChildrenCount(), 1);

    parallax->removeAllChildren();
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(parallax->getChildrenCount(), 0);
}

} // namespace
} // namespace kite
