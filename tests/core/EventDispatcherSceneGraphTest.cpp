/*
 * Checks in which order listeners hear an event, and when they stay silent, on a real tree of
 * nodes. Most tests tie labelled listeners to nodes or to fixed priorities, dispatch one custom
 * event and compare the labels in the order heard. Negative fixed priorities come first, then the
 * listeners on nodes from front to back, then the fixed priorities from zero upwards. A changed
 * local z order needs a drawn frame to sort the children, so tests that depend on it step once
 * before they dispatch. A node's listeners are heard only while the node is running and not
 * paused.
 */
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

using Strings = std::vector<std::string>;
constexpr const char* kPingEvent = "ping";

// Listeners on real nodes, heard through the Director's dispatcher, which the nodes share.
class SceneGraphListenerTest : public ::testing::Test {
protected:
    EventDispatcher* dispatcher() const { return stepper.director()->getEventDispatcher(); }

    // Runs a scene; a drawn frame later it is the Director's running scene.
    void runScene() {
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step();
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_EQ(stepper.director()->getRunningScene(), scene);
        ASSERT_TRUE(scene->isRunning());
    }

    // The returned pointer is not retained: the parent keeps the node alive, so it is good only
    // while the node stays in the tree.
    Node* addNode(Node* parent, int localZOrder, float globalZOrder = 0.0f) {
        Node* node = Node::create();
        node->setGlobalZOrder(globalZOrder);
        parent->addChild(node, localZOrder);
        return node;
    }

    EventListenerCustom* recorder(const std::string& label, Node* expectedTarget = nullptr) {
        return EventListenerCustom::create(kPingEvent, [this, label, expectedTarget](EventCustom* event) {
            // The event names the node a listener is tied to. For a listener with a fixed priority
            // there is none, hence the null default.
            EXPECT_EQ(event->getCurrentTarget(), expectedTarget) << label;
            heard.push_back(label);
        });
    }

    EventListenerCustom* listenOn(Node* node, const std::string& label) {
        EventListenerCustom* listener = recorder(label, node);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EventListenerCustom* listenFixed(int priority, const std::string& label) {
        EventListenerCustom* listener = recorder(label);
        dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Clears the list first and returns a copy, so each result holds the labels of one dispatch
    // and later ones do not change it.
    Strings ping() {
        heard.clear();
        dispatcher()->dispatchCustomEvent(kPingEvent);
        return heard;
    }

    test::FrameStepper stepper;
    Scene* scene = nullptr;
    Strings heard;
};

TEST_F(SceneGraphListenerTest, NegativeFixedThenSceneGraphThenNonNegativeFixed) {
    runScene();
    Node* node = addNode(scene, 0);
    // Registered in mixed order, so only sorting can give the expected result.
    listenFixed(3, "fixed3");
    listenOn(node, "node");
    listenFixed(-5, "fixed-5");
    listenFixed(1, "fixed1");
    EXPECT_EQ(ping(), (Strings{"fixed-5", "node", "fixed1", "fixed3"}));
}

TEST_F(SceneGraphListenerTest, TopmostSiblingHearsFirstAndGlobalZOrderComesFirst) {
    runScene();
    Node* low = addNode(scene, 1);
    Node* high = addNode(scene, 2);
    listenOn(low, "low");
    listenOn(high, "high");
    stepper.step(); // the visit sorts the children
    EXPECT_EQ(ping(), (Strings{"high", "low"}));

    // No frame is needed here: a changed global z order makes the next dispatch sort again, and 1
    // against 0 outweighs the local orders 1 and 2.
    low->setGlobalZOrder(1.0f);
    EXPECT_EQ(ping(), (Strings{"low", "high"}));

    low->setGlobalZOrder(0.0f);
    // With equal global orders the local ones decide again, 3 against 2, once the frame has sorted
    // the children.
    low->setLocalZOrder(3);
    stepper.step();
    EXPECT_EQ(ping(), (Strings{"low", "high"}));
}

TEST_F(SceneGraphListenerTest, HigherGlobalZOrderHearsFirstWhateverTheTreeSays) {
    runScene();
    // Deeper and earlier nodes with a higher global z order still come first.
    Node* a = addNode(scene, 3, -1.0f);
    // The global order is not inherited: b ranks by its own 2 although its parent has -1.
    Node* b = addNode(a, 0, 2.0f);
    Node* c = addNode(scene, 1, 1.0f);
    Node* d = addNode(scene, 2, 0.5f);
    // The lowest local order of all, but heard first because of its global 7.
    Node* e = addNode(scene, -4, 7.0f);
    for (auto [node, label] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}, {e, "e"}})
        listenOn(node, label);
    stepper.step();
    EXPECT_EQ(ping(), (Strings{"e", "b", "c", "d", "a"}));
}

// Whatever is drawn last lies in front and hears first. A child at -1 is drawn before its parent
// and so hears after it; zero counts with the positive orders.
struct ChildOrderCase {
    const char* name;
    int childLocalZOrder;
    Strings expected;
};

class ChildOrderTest : public SceneGraphListenerTest, public ::testing::WithParamInterface<ChildOrderCase> {};

TEST_P(ChildOrderTest, ChildrenBelowZeroDrawBeforeTheirParent) {
    runScene();
    Node* parent = addNode(scene, 0);
    Node* child = addNode(parent, GetParam().childLocalZOrder);
    listenOn(child, "child");
    listenOn(parent, "parent");
    stepper.step();
    EXPECT_EQ(ping(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, ChildOrderTest,
                         ::testing::Values(ChildOrderCase{"negative", -1, {"parent", "child"}},
                                           ChildOrderCase{"zero", 0, {"child", "parent"}},
                                           ChildOrderCase{"positive", 1, {"child", "parent"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneGraphListenerTest, BeforeAnySceneRunsListenersAreHeardInRegistrationOrder) {
    Node* first = Node::create();
    Node* second = Node::create();
    // Would put second in front if any sorting took place, so the result below shows that none
    // does without a running scene.
    second->setGlobalZOrder(5.0f);
    first->retain(); // they outlive the frames below, outside any scene
    second->retain();
    first->onEnter(); // running, so that their listeners are not paused
    second->onEnter();
    listenOn(first, "first");
    listenOn(second, "second");
    EXPECT_EQ(ping(), (Strings{"first", "second"}));

    // Once a scene runs, the postponed sort happens; nodes outside the scene rank last.
    runScene();
    Node* inScene = addNode(scene, 0);
    listenOn(inScene, "inScene");
    const Strings sorted = ping();
    ASSERT_EQ(sorted.size(), 3u);
    // First although second has a global order of 5 against its 0. How the two outside nodes rank
    // between themselves is left open.
    EXPECT_EQ(sorted.front(), "inScene");

    // No scene will send the exit for these nodes, so the calls to onEnter() are matched by hand
    // before the references are given back.
    first->onExit();
    second->onExit();
    first->release();
    second->release();
}

TEST_F(SceneGraphListenerTest, ListenersOfANodeThatIsNotRunningWaitUntilItEnters) {
    runScene();
    Node* node = Node::create();
    // The node has not entered, so its listener is paused as soon as it is registered.
    EventListenerCustom* listener = listenOn(node, "node");
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(ping().empty());

    // The scene is running, so the node enters at once and its listeners resume without a frame.
    scene->addChild(node, 0);
    EXPECT_FALSE(listener->isPaused());
    EXPECT_EQ(ping(), Strings{"node"});

    node->removeFromParent();
    EXPECT_TRUE(ping().empty());
}

TEST_F(SceneGraphListenerTest, PausedNodesDoNotHear) {
    runScene();
    Node* parent = addNode(scene, 0);
    Node* child = addNode(parent, 0);
    listenOn(parent, "parent");
    listenOn(child, "child");

    parent->pause(); // its own listeners only
    EXPECT_EQ(ping(), Strings{"child"});
    parent->resume();
    EXPECT_EQ(ping(), (Strings{"child", "parent"}));

    // With true the call reaches the descendants too, so both fall silent.
    dispatcher()->pauseEventListenersForTarget(parent, true);
    EXPECT_TRUE(ping().empty());
    // With false only the parent comes back; the child stays paused until the recursive call
    // below, which must not make the parent heard twice.
    dispatcher()->resumeEventListenersForTarget(parent, false);
    EXPECT_EQ(ping(), Strings{"parent"});
    dispatcher()->resumeEventListenersForTarget(parent, true);
    EXPECT_EQ(ping(), (Strings{"child", "parent"}));
}

struct TargetRemovalCase {
    const char* name;
    bool recursive;
    Strings expected;
};

class TargetRemovalTest : public SceneGraphListenerTest,
                          public ::testing::WithParamInterface<TargetRemovalCase> {};

// The child and grandchild keep their listeners when only the target is named. The sibling at -1
// is outside the branch and must survive both modes, heard last.
TEST_P(TargetRemovalTest, RemovesTheTargetsListenersAndWithRecursiveItsDescendants) {
    runScene();
    Node* parent = addNode(scene, 0);
    Node* child = addNode(parent, 0);
    Node* grandchild = addNode(child, 0);
    Node* other = addNode(scene, -1);
    EventListenerCustom* parentListener = listenOn(parent, "parent");
    // Keeps the listener alive so that it can be examined after the dispatcher has dropped it.
    parentListener->retain();
    listenOn(child, "child");
    listenOn(grandchild, "grandchild");
    listenOn(other, "other");
    stepper.step();

    dispatcher()->removeEventListenersForTarget(parent, GetParam().recursive);
    EXPECT_FALSE(parentListener->isRegistered());
    EXPECT_EQ(parentListener->getNode(), nullptr);
    // Only the test's own reference is left. The frame above matters here: before it, the pool
    // would still hold one too.
    EXPECT_EQ(parentListener->getReferenceCount(), 1u);
    parentListener->release();
    EXPECT_EQ(ping(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TargetRemovalTest,
    ::testing::Values(TargetRemovalCase{"targetOnly", false, {"grandchild", "child", "other"}},
                      TargetRemovalCase{"recursive", true, {"other"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneGraphListenerTest, ADestroyedNodeTakesItsListenersWithIt) {
    runScene();
    Node* doomed = addNode(scene, 0);
    EventListenerCustom* listener = listenOn(doomed, "doomed");
    listener->retain();
    listenOn(addNode(scene, 1), "survivor");
    stepper.step(); // the pool lets go of the nodes; the scene holds them

    doomed->setLocalZOrder(5); // leaves the node in the dirty set
    // The scene holds the last reference, so this destroys the node. The dispatcher must forget it
    // in the dirty set as well, since the ping below works through that set and would meet a dead
    // pointer.
    scene->removeChild(doomed, true);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    EXPECT_EQ(ping(), Strings{"survivor"});
    listener->release();
}

TEST_F(SceneGraphListenerTest, TouchListenersOnNodesGetTheirNodeAsTarget) {
    runScene();
    Node* top = addNode(scene, 1);
    Node* bottom = addNode(scene, 0);
    stepper.step();

    Strings claims;
    // The bottom node registers first, so registration order alone would give the wrong claimant.
    for (Node* node : {bottom, top}) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [&claims, node, top](Touch*, Event* event) {
            EXPECT_EQ(event->getCurrentTarget(), node);
            claims.push_back(node == top ? "top" : "bottom");
            // Claiming a touch while swallowing is on keeps it from the listeners further back, so
            // the bottom one never hears it.
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    Touch touch;
    EventTouch event;
    event.setTouches({&touch});
    dispatcher()->dispatchEvent(&event);
    EXPECT_EQ(claims, Strings{"top"});
}

TEST_F(SceneGraphListenerTest, NegativePrioritiesStayFirstAfterANestedCleanUp) {
    runScene();
    Node* node = addNode(scene, 0);
    listenOn(node, "node");
    listenFixed(1, "fixed1");
    // Declared ahead of its value because the callback captures the variable by reference and
    // removes the listener through it.
    EventListenerCustom* negative = nullptr;
    negative = EventListenerCustom::create(kPingEvent, [&](EventCustom*) {
        heard.push_back("fixed-1");
        dispatcher()->removeEventListener(negative);
        dispatcher()->dispatchCustomEvent(kPingEvent); // its clean-up erases the negative listener
    });
    dispatcher()->addEventListenerWithFixedPriority(negative, -1);
    // The labels of this round are not compared. It only serves to remove the sole negative
    // listener in the middle of a dispatch.
    ping();

    // With no negative listener left, fixed1 must still be heard after the node and not slip into
    // the group before it.
    EXPECT_EQ(ping(), (Strings{"node", "fixed1"}));
}

TEST_F(SceneGraphListenerTest, FixedListenerSetToZeroIsHeardAfterTheSceneGraph) {
    runScene();
    Node* node = addNode(scene, 0);
    listenOn(node, "node");
    EventListenerCustom* fixed = listenFixed(-2, "fixed");
    EXPECT_EQ(ping(), (Strings{"fixed", "node"}));

    // Zero belongs to the group after the scene graph, so the listener has to change sides and not
    // just its place within a group.
    dispatcher()->setPriority(fixed, 0);
    EXPECT_EQ(ping(), (Strings{"node", "fixed"}));

    // setPriority does not reach scene-graph listeners.
    EventListenerCustom* onNode = listenOn(addNode(scene, 0), "other");
    dispatcher()->setPriority(onNode, -9);
    // The -9 is ignored: a listener on a node keeps the fixed priority 0 and its place comes from
    // the tree.
    EXPECT_EQ(onNode->getFixedPriority(), 0);
}

} // namespace
} // namespace kite
