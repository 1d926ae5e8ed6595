/*
 * Checks how a node passes through enter, transition, exit and cleanup, and what it does with its
 * callbacks, schedules and actions on the way. Most tests call the life-cycle methods directly on
 * a small tree and compare the shared log that the probe nodes write with an expected order.
 * Others drive the action manager by hand, or let a scene run for whole frames. Nodes and actions
 * are autoreleased into the fixture's pool, so the tests keep plain pointers to them.
 */
#include "NodeProbe.h"
#include "base/Scheduler.h"
#include "core/ActionManager.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::CountingAction;
using test::EventLog;
using test::NodeFixture;
using test::ProbeNode;

class NodeLifecycle : public NodeFixture {};

// ProbeNode logs before it calls Node's version, which passes the call on to the children. A
// parent's entry therefore stands before those of its descendants, on the way out as well as on
// the way in.
TEST_F(NodeLifecycle, EnterAndExitReachTheWholeTreeParentFirst) {
    ProbeNode* root = ProbeNode::create("root", &log);
    ProbeNode* child = ProbeNode::create("child", &log);
    root->addChild(child);
    child->addChild(ProbeNode::create("leaf", &log));

    root->onEnter();
    root->onEnterTransitionDidFinish();
    root->onExitTransitionDidStart();
    root->onExit();
    root->cleanup();
    EXPECT_EQ(log,
              (EventLog{"root:enter", "child:enter", "leaf:enter", "root:enterDone", "child:enterDone",
                        "leaf:enterDone", "root:exitStart", "child:exitStart", "leaf:exitStart", "root:exit",
                        "child:exit", "leaf:exit", "root:cleanup", "child:cleanup", "leaf:cleanup"}));
}

// The child's callbacks sample the parent's running state in the middle of the parent's own calls.
// Both samples are false: on enter the parent is marked running only after its children have
// entered, and on exit the mark is gone before they are told. Code in a child's callback can't
// rely on a running parent.
TEST_F(NodeLifecycle, ParentRunsAfterItsChildrenEnteredAndStopsBeforeTheyExit) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    std::vector<bool> parentRunning;
    child->setOnEnterCallback([&] { parentRunning.push_back(parent->isRunning()); });
    child->setOnExitCallback([&] { parentRunning.push_back(parent->isRunning()); });
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    parent->onExit();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parentRunning, (std::vector<bool>{false, false}));
}

// The state of the parent at the moment of addChild, and what the new child must log because of
// it.
struct AddCase {
    const char* name;
    bool parentRunning;
    bool transitionFinished;
    EventLog expected;
};

class ChildAddedToParent : public NodeFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ChildAddedToParent, EntersAtOnceWhenTheParentRuns) {
    const AddCase& c = GetParam();
    Node* parent = Node::create();
    if (c.parentRunning) parent->onEnter();
    // On a stopped parent this must have no effect on a child added later: the child gets neither
    // "enter" nor "enterDone".
    if (c.transitionFinished) parent->onEnterTransitionDidFinish();
    ProbeNode* child = ProbeNode::create("c", &log);
    parent->addChild(child);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(child->isRunning(), c.parentRunning);
    if (c.parentRunning) parent->onExit();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildAddedToParent,
    ::testing::Values(AddCase{"Stopped", false, false, {}},
                      AddCase{"StoppedAfterTransition", false, true, {}},
                      AddCase{"Running", true, false, {"c:enter"}},
                      AddCase{"RunningAfterTransition", true, true, {"c:enter", "c:enterDone"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second onEnter starts a new transition that has not finished, so a child added then gets
// "enter" without "enterDone". If the mark survived from the first run, the log would hold both.
TEST_F(NodeLifecycle, EnterClearsTheTransitionFinishedMark) {
    Node* parent = Node::create();
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    parent->onExit();
    parent->onEnter();
    parent->addChild(ProbeNode::create("c", &log));
    EXPECT_EQ(log, (EventLog{"c:enter"}));
    parent->onExit();
}

// The probe's entry comes before the callback's because ProbeNode logs first and then calls Node,
// and it is Node's version that runs the callback.
TEST_F(NodeLifecycle, CallbacksRunFirst) {
    ProbeNode* node = ProbeNode::create("n", &log);
    node->setOnEnterCallback([&] { log.push_back("enter callback"); });
    node->setOnExitCallback([&] { log.push_back("exit callback"); });
    node->setonEnterTransitionDidFinishCallback([&] { log.push_back("enterDone callback"); });
    node->setonExitTransitionDidStartCallback([&] { log.push_back("exitStart callback"); });
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    EXPECT_EQ(log, (EventLog{"n:enter", "enter callback", "n:enterDone", "enterDone callback", "n:exitStart",
                             "exitStart callback", "n:exit", "exit callback"}));
    // Running a callback doesn't use it up; it stays set for the next time.
    EXPECT_TRUE(node->getOnEnterCallback());
    EXPECT_TRUE(node->getonExitTransitionDidStartCallback());
}

// An unset callback reads as an empty function, and the life cycle must skip it: calling an empty
// std::function would throw.
TEST_F(NodeLifecycle, NodeWithoutCallbacksRunsItsLifeCycle) {
    ProbeNode* node = ProbeNode::create("n", &log);
    EXPECT_FALSE(node->getOnEnterCallback());
    EXPECT_FALSE(node->getOnExitCallback());
    EXPECT_FALSE(node->getonEnterTransitionDidFinishCallback());
    EXPECT_FALSE(node->getonExitTransitionDidStartCallback());
    node->onEnter();
    node->onExit();
    EXPECT_EQ(log, (EventLog{"n:enter", "n:exit"}));
}

// A callback that sets another in its place goes on with its own captures, and the new one runs
// the next time.
TEST_F(NodeLifecycle, CallbackThatReplacesItselfFinishesItsRun) {
    ProbeNode* node = ProbeNode::create("n", &log);
    // Strings of 40 characters are too long for the usual small-string buffers, so they live on
    // the heap, where a read after the callback's destruction is more likely to show.
    const std::string first(40, 'a'), second(40, 'b');
    node->setOnEnterCallback([this, node, first, second] {
        node->setOnEnterCallback([this, second] { log.push_back(second); });
        // By now the node already stores the new callback, yet this one still reads its own
        // capture. That works only if the running function is kept alive until it returns.
        log.push_back(first);
    });
    node->onEnter();
    node->onExit();
    node->onEnter();
    EXPECT_EQ(log, (EventLog{"n:enter", first, "n:exit", "n:enter", second}));
}

// The callbacks' captures go with the node.
TEST_F(NodeLifecycle, CallbacksAreReleasedWithTheNode) {
    auto held = std::make_shared<int>(0);
    {
        // While this pool is the innermost one, the node is autoreleased into it and dies at the
        // end of the block, not at the end of the test.
        AutoreleasePool inner("callbacks");
        Node::create()->setOnExitCallback([held] { ++*held; });
        // One count is the local pointer, the other the copy captured in the node's callback.
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
}

// Schedules and actions made before a node runs wait for it, and stop again when it exits.
TEST_F(NodeLifecycle, RunningStateGatesSchedulesAndActions) {
    Node* node = Node::create();
    Scheduler* scheduler = node->getScheduler();
    ActionManager* actions = node->getActionManager();
    node->scheduleUpdate();
    auto* action = CountingAction::create();
    node->runAction(action);
    EXPECT_TRUE(scheduler->isTargetPaused(node));
    // Steps the manager by hand, with no Director frame. The action is registered but its target
    // is paused, so it takes no step.
    actions->update(0.1f);
    EXPECT_EQ(action->steps, 0);

    node->onEnter();
    EXPECT_FALSE(scheduler->isTargetPaused(node));
    actions->update(0.1f);
    EXPECT_EQ(action->steps, 1);

    node->onExit();
    EXPECT_TRUE(scheduler->isTargetPaused(node));
    actions->update(0.1f);
    EXPECT_EQ(action->steps, 1);
    // onExit has only paused the schedule and the action; cleanup removes them.
    node->cleanup();
}

TEST_F(NodeLifecycle, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // The selector is also the key for the lookup: isScheduled is asked with the same selector and
    // target that schedule was given.
    const auto tick = static_cast<SEL_SCHEDULE>(&Node::update);
    child->schedule(tick, 0.5f);
    child->scheduleUpdate();
    child->runAction(CountingAction::create());
    parent->runAction(CountingAction::create());
    ASSERT_TRUE(child->getScheduler()->isScheduled(tick, child));
    ASSERT_EQ(child->getNumberOfRunningActions(), 1);

    // Called on the parent alone, yet the child's timer and action must go too, since cleanup
    // descends the tree.
    parent->cleanup();
    EXPECT_FALSE(child->getScheduler()->isScheduled(tick, child));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0);
}

TEST_F(NodeLifecycle, ActionsAreReachedThroughTheNode) {
    Node* node = Node::create();
    auto* first = CountingAction::create();
    auto* second = CountingAction::create();
    first->setTag(1);
    second->setTag(2);
    EXPECT_EQ(node->runAction(first), first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(2), second);
    // Tag 1 belongs to the first action, so only the second is left for stopAction, which takes
    // the pointer instead of a tag.
    node->stopActionByTag(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAction(second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(NodeLifecycle, UnscheduleIgnoresANullSelector) {
    Node* node = Node::create();
    const auto tick = static_cast<SEL_SCHEDULE>(&Node::update);
    node->schedule(tick);
    // A null selector must not be taken to mean "all": the timer stays until
    // unscheduleAllCallbacks.
    node->unschedule(nullptr);
    EXPECT_TRUE(node->getScheduler()->isScheduled(tick, node));
    node->unscheduleAllCallbacks();
    EXPECT_FALSE(node->getScheduler()->isScheduled(tick, node));
}

TEST_F(NodeLifecycle, ReplacingTheSchedulerOrManagerDropsWhatTheOldOneHeld) {
    Node* node = Node::create();
    Scheduler* oldScheduler = node->getScheduler();
    ActionManager* oldManager = node->getActionManager();
    const auto tick = static_cast<SEL_SCHEDULE>(&Node::update);
    node->schedule(tick);
    node->runAction(CountingAction::create());

    auto* scheduler = new Scheduler();
    auto* manager = new ActionManager();
    // The node's timers and actions are not moved to the replacements. The old scheduler and
    // manager must forget the node, or they would go on holding work for a target that no longer
    // uses them.
    node->setScheduler(scheduler);
    node->setActionManager(manager);
    EXPECT_FALSE(oldScheduler->isScheduled(tick, node));
    EXPECT_EQ(oldManager->getNumberOfRunningActionsInTarget(node), 0);
    // One reference comes from new and is the test's, the other is the node's. The test gives up
    // its own below.
    EXPECT_EQ(scheduler->getReferenceCount(), 2u);
    EXPECT_EQ(node->getScheduler(), scheduler);
    EXPECT_EQ(node->getActionManager(), manager);
    scheduler->release();
    manager->release();
}

// A scene run by the Director enters, and its children's updates and actions step with frames.
TEST_F(NodeLifecycle, DirectorRunsTheSceneGraph) {
    test::FrameStepper frames;
    Scene* scene = Scene::create();
    ProbeNode* child = ProbeNode::create("child", &log);
    scene->addChild(child);
    child->scheduleUpdate();
    auto* action = CountingAction::create();
    child->runAction(action);

    frames.runWithScene(scene);
    frames.step();
    EXPECT_TRUE(scene->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(action->steps, 0) << "the scene enters after the frame's scheduler tick";
    // Three frames have run in all, but only these two tick a running child, so updates and action
    // steps both come to 2.
    frames.steps(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:update"), 2);
    EXPECT_EQ(action->steps, 2);
}

} // namespace
} // namespace kite
