/*
 * Checks the child list of a Node: sorting, arrival numbers, lookups by tag and name, and what
 * attaching and removing do to parent pointers, reference counts and lifecycle events. Nodes from
 * create() leave one reference with the autorelease pool, so the counts expected below include it.
 * The ordering tests add tagged children, call sortAllChildren() and read the tags back, because
 * adding alone does not sort the list. The removal tests run one table of cases twice, for a
 * single child and for removeAllChildrenWithCleanup(), and compare it with the events that
 * ProbeNode writes to the fixture's log.
 */
#include "NodeProbe.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::NodeFixture;
using test::ProbeNode;

class NodeTreeTest : public NodeFixture {
protected:
    // The children's tags in list order.
    static std::vector<int> tags(Node* parent) {
        std::vector<int> result;
        for (Node* child : parent->getChildren()) result.push_back(child->getTag());
        return result;
    }
    // Adds children tagged 0, 1, ... with the given local z orders.
    static void addTagged(Node* parent, const std::vector<int>& zOrders) {
        // The tag equals the index in zOrders, so tags read back after a sort tell where each
        // child stood at first.
        for (size_t i = 0; i < zOrders.size(); ++i) parent->addChild(Node::create(), zOrders[i], int(i));
    }
};

TEST_F(NodeTreeTest, SortsByLocalZThenByArrival) {
    Node* parent = Node::create();
    // Ascending z gives -1 (tags 1 and 4), then 0 (tag 3), then 3 (tags 0 and 2); within one z the
    // earlier arrival comes first.
    addTagged(parent, {3, -1, 3, 0, -1});
    EXPECT_EQ(tags(parent), (std::vector<int>{0, 1, 2, 3, 4})) << "sorting waits for the traversal";
    parent->sortAllChildren();
    EXPECT_EQ(tags(parent), (std::vector<int>{1, 4, 3, 0, 2}));
}

TEST_F(NodeTreeTest, ArrivalNumbersFollowTheOrderOfAddition) {
    Node* parent = Node::create();
    addTagged(parent, {0, 0, 0});
    const auto& children = parent->getChildren();
    // Steps of exactly 1 hold only while nothing else takes an arrival number between the
    // additions. The starting value is left open, apart from being at least 1.
    EXPECT_EQ(children.at(1)->getOrderOfArrival(), children.at(0)->getOrderOfArrival() + 1);
    EXPECT_EQ(children.at(2)->getOrderOfArrival(), children.at(1)->getOrderOfArrival() + 1);
    EXPECT_GE(children.at(0)->getOrderOfArrival(), 1);
}

TEST_F(NodeTreeTest, ReorderedChildComesAfterSiblingsOfEqualZ) {
    Node* parent = Node::create();
    addTagged(parent, {0, 0, 0});
    parent->sortAllChildren();
    // The z stays 0, yet reorderChild() hands out a fresh arrival number, so tag 0 sorts behind 1
    // and 2.
    parent->reorderChild(parent->getChildByTag(0), 0);
    parent->sortAllChildren();
    EXPECT_EQ(tags(parent), (std::vector<int>{1, 2, 0}));
}

TEST_F(NodeTreeTest, SetLocalZOrderReordersOnlyOnAChange) {
    Node* parent = Node::create();
    addTagged(parent, {0, 0, 0});
    parent->sortAllChildren();
    Node* first = parent->getChildByTag(0);
    const int arrival = first->getOrderOfArrival();

    // Unlike reorderChild(), setting the z the child already has keeps its arrival number, so it
    // stays in front of its equals.
    first->setLocalZOrder(0);
    EXPECT_EQ(first->getOrderOfArrival(), arrival);
    parent->sortAllChildren();
    EXPECT_EQ(tags(parent), (std::vector<int>{0, 1, 2}));

    parent->getChildByTag(2)->setLocalZOrder(-5);
    parent->sortAllChildren();
    EXPECT_EQ(tags(parent), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(parent->getChildByTag(2)->getLocalZOrder(), -5);
    EXPECT_EQ(parent->getChildByTag(2)->getZOrder(), -5);
}

TEST_F(NodeTreeTest, AddChildFormsKeepWhatTheyAreNotGiven) {
    Node* parent = Node::create();
    Node* own = Node::create();
    own->setLocalZOrder(7);
    own->setName("own");
    own->setTag(3);
    // With no z, tag or name passed, the values already set on the child must survive; the two
    // longer forms below each overwrite the z and just one of tag and name.
    parent->addChild(own);
    EXPECT_EQ(own->getLocalZOrder(), 7);
    EXPECT_EQ(own->getName(), "own");
    EXPECT_EQ(own->getTag(), 3);
    EXPECT_EQ(own->getParent(), parent);

    Node* tagged = Node::create();
    tagged->setName("keeps");
    parent->addChild(tagged, 2, 9);
    EXPECT_EQ(tagged->getTag(), 9);
    EXPECT_EQ(tagged->getName(), "keeps");
    EXPECT_EQ(tagged->getLocalZOrder(), 2);

    Node* named = Node::create();
    named->setTag(4);
    parent->addChild(named, -1, "named");
    EXPECT_EQ(named->getTag(), 4);
    EXPECT_EQ(named->getName(), "named");
    EXPECT_EQ(parent->getChildrenCount(), 3);
}

TEST_F(NodeTreeTest, LookupsFindTheFirstExactMatch) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 0, "enemy");
    parent->addChild(b, 0, "enemy");
    parent->addChild(c, 0, "enemy2");
    // a and b share both name and tag, so list order alone decides, and a was added first.
    a->setTag(5);
    b->setTag(5);
    EXPECT_EQ(parent->getChildByName("enemy"), a);
    EXPECT_EQ(parent->getChildByName("enemy2"), c);
    // "enem" is a prefix of all three names and "enemy" of "enemy2", so a lookup that compared
    // prefixes would fail here.
    EXPECT_EQ(parent->getChildByName("enem"), nullptr);
    EXPECT_EQ(parent->getChildByTag(5), a);
    EXPECT_EQ(parent->getChildByTag(6), nullptr);
}

TEST_F(NodeTreeTest, RemovalsOfAbsentNodesChangeNothing) {
    Node* parent = Node::create();
    addTagged(parent, {0, 1});
    Node* stranger = Node::create();
    parent->removeChildByTag(42);
    parent->removeChildByName("nobody");
    parent->removeChild(stranger);
    stranger->removeFromParent();
    EXPECT_EQ(tags(parent), (std::vector<int>{0, 1}));
    EXPECT_EQ(stranger->getParent(), nullptr);
}

TEST_F(NodeTreeTest, RemovedChildLosesItsParentAndItsReference) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // Our own reference keeps the child readable after the removal and is given back at the end.
    // The count drops from 3 to 2 because the parent gives up its share.
    child->retain();
    parent->addChild(child, 0, 1);
    EXPECT_EQ(child->getReferenceCount(), 3u); // ours, the pool's and the parent's
    parent->removeChildByTag(1);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    child->release();
}

// One removal scenario: the state of the parent, the cleanup argument and the events expected from
// a child labelled "c". The name becomes the suffix of the generated test.
struct RemovalCase {
    const char* name;
    bool running;
    bool cleanup;
    std::vector<std::string> expected;
};

class NodeRemoval : public NodeFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(NodeRemoval, ExitsARunningChildAndCleansUpWhenAsked) {
    const RemovalCase& c = GetParam();
    Node* parent = Node::create();
    ProbeNode* child = ProbeNode::create("c", &log);
    parent->addChild(child);
    // Entering the parent sets its child running too; the log is cleared afterwards so that entry
    // events do not count.
    if (c.running) parent->onEnter();
    log.clear();
    parent->removeChild(child, c.cleanup);
    EXPECT_EQ(log, c.expected);
    if (c.running) parent->onExit();
}

TEST_P(NodeRemoval, RemoveAllTreatsEveryChildInListOrder) {
    const RemovalCase& c = GetParam();
    Node* parent = Node::create();
    parent->addChild(ProbeNode::create("a", &log));
    parent->addChild(ProbeNode::create("b", &log));
    if (c.running) parent->onEnter();
    log.clear();
    parent->removeAllChildrenWithCleanup(c.cleanup);
    std::vector<std::string> expected;
    // The table's label is one character, so substr(1) turns "c:exit" into ":exit" and the result
    // is "a:exit". All events of a come before those of b: one child is finished before the next
    // begins.
    for (const char* label : {"a", "b"})
        for (const std::string& event : c.expected) expected.push_back(label + event.substr(1));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    if (c.running) parent->onExit();
}

// GoogleTest builds test names from the lambda's result, so case names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeRemoval,
    ::testing::Values(RemovalCase{"RunningWithCleanup", true, true, {"c:exitStart", "c:exit", "c:cleanup"}},
                      RemovalCase{"RunningWithoutCleanup", true, false, {"c:exitStart", "c:exit"}},
                      RemovalCase{"StoppedWithCleanup", false, true, {"c:cleanup"}},
                      RemovalCase{"StoppedWithoutCleanup", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTreeTest, ExitCallbackThatRemovesAnEarlierSiblingDoesNotDisturbTheRemoval) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 1);
    parent->addChild(second, 0, 2);
    // When its removal starts, second is at index 1; the callback takes out first and shifts it to
    // index 0. An index found before the exit would then lie past the end of the list.
    second->setOnExitCallback([&] { parent->removeChild(first); });
    // The callback needs a running child: as the table above shows, a stopped one gets no exit
    // event on removal.
    parent->onEnter();
    parent->removeChild(second);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    parent->onExit();
}

TEST_F(NodeTreeTest, DestroyedParentLeavesSurvivingChildrenWithoutParent) {
    Node* child = Node::create();
    {
        // The parent belongs to this inner pool and dies with it. The child was created before it,
        // so the outer pool still holds it and its parent pointer can be read after the block.
        AutoreleasePool inner;
        Node::create()->addChild(child);
        ASSERT_NE(child->getParent(), nullptr);
    }
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTreeTest, UserObjectIsRetainedBeforeTheOldOneIsReleased) {
    Node* node = Node::create();
    Node* object = Node::create();
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    // If the node held the last reference, releasing before retaining would destroy the object in
    // this call. Here the pool holds one too, so the count must simply stay at 2.
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    EXPECT_EQ(node->getUserObject(), object);
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
}

TEST_F(NodeTreeTest, DescriptionCarriesTheTagWithoutClosingBracket) {
    Node* node = Node::create();
    EXPECT_EQ(node->getDescription(), "<Node | Tag = -1");
    node->setTag(5);
    EXPECT_EQ(node->getDescription(), "<Node | Tag = 5");
}

TEST_F(NodeTreeTest, SetParentDoesNotAttach) {
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setParent(parent);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    // The parent does not list this child and so cannot reset the pointer when it goes; it is
    // cleared by hand.
    child->setParent(nullptr);
}

} // namespace
} // namespace kite
