/*
 * Checks the order in which a node draws itself, its ordinary children and its protected children.
 * The probes append "label:event" strings to one log shared through the fixture, so a test builds
 * a tree, visits it as root and compares the whole log with an expected list. Where a second visit
 * follows one that logged draws, the log is cleared first, or the old entries would count as new
 * ones.
 */
#include "ProtectedNodeProbe.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::EventLog;

class ProtectedNodeDraw : public test::ProtectedNodeFixture {};

TEST_F(ProtectedNodeDraw, NegativeZOfBothListsComesFirstThenTheNodeThenProtectedThenOrdinary) {
    node->addChild(probe("child+3"), 3);
    node->addChild(probe("child0"), 0);
    node->addChild(probe("child-2"), -2);
    node->addProtectedChild(probe("prot+5"), 5);
    node->addProtectedChild(probe("prot0"), 0);
    node->addProtectedChild(probe("prot-1"), -1);
    visitRoot(node);
    EXPECT_EQ(log, (EventLog{"child-2:draw", "prot-1:draw", "self:draw", "prot0:draw", "prot+5:draw",
                             "child0:draw", "child+3:draw"}));
}

TEST_F(ProtectedNodeDraw, EqualZDrawsInOrderOfAdditionOrLastReorder) {
    Node* first = probe("first");
    Node* second = probe("second");
    Node* third = probe("third");
    node->addProtectedChild(first, 1);
    node->addProtectedChild(second, 1);
    node->addProtectedChild(third, 1);
    visitRoot(node);
    EXPECT_EQ(log, (EventLog{"self:draw", "first:draw", "second:draw", "third:draw"}));

    log.clear();
    // Passing first its own z of 1 still moves it behind second, since a reorder counts as a new
    // arrival; third drops to 0 and leads.
    node->reorderProtectedChild(first, 1);
    node->reorderProtectedChild(third, 0);
    visitRoot(node);
    EXPECT_EQ(log, (EventLog{"self:draw", "third:draw", "second:draw", "first:draw"}));
    EXPECT_EQ(third->getLocalZOrder(), 0);
}

TEST_F(ProtectedNodeDraw, ShortFormsKeepTheChildsZAndTag) {
    Node* child = probe("child");
    child->setLocalZOrder(-3);
    child->setTag(8);
    // Without a z argument the child's own -3 is used; the call for other overrides z with -5 but
    // leaves its tag at 9. As -5 < -3 < 0, other draws first and the node last.
    node->addProtectedChild(child);
    Node* other = probe("other");
    other->setTag(9);
    node->addProtectedChild(other, -5);
    visitRoot(node);
    EXPECT_EQ(log, (EventLog{"other:draw", "child:draw", "self:draw"}));
    EXPECT_EQ(node->getProtectedChildByTag(8), child);
    EXPECT_EQ(node->getProtectedChildByTag(9), other);
    EXPECT_EQ(child->getParent(), node);
}

TEST_F(ProtectedNodeDraw, InvisibleNodeDrawsNothingAndVisitResetsOrderOfArrival) {
    node->addProtectedChild(probe("prot"), 0);
    // 42 is a marker: it survives the visit of the invisible node, which returns before the reset,
    // and turns to 0 after the visible one.
    node->setOrderOfArrival(42);
    node->setVisible(false);
    visitRoot(node);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->getOrderOfArrival(), 42);

    node->setVisible(true);
    visitRoot(node);
    EXPECT_EQ(log, (EventLog{"self:draw", "prot:draw"}));
    EXPECT_EQ(node->getOrderOfArrival(), 0);
}

TEST_F(ProtectedNodeDraw, ProtectedChildrenDrawInTheNodesSpace) {
    test::ProbeNode* child = probe("prot");
    node->addProtectedChild(child);
    node->setPosition(5, 7);
    child->setPosition(1, 2);
    visitRoot(node);
    // Elements 12 and 13 hold the x and y translation: 5 + 1 = 6 and 7 + 2 = 9.
    EXPECT_FLOAT_EQ(child->drawTransform.m[12], 6);
    EXPECT_FLOAT_EQ(child->drawTransform.m[13], 9);
}

} // namespace
} // namespace kite
