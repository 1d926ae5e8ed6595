/*
 * Checks the action manager from outside a walk: adding, stepping, finishing, removing, tag lookup
 * and pausing, and who owns what afterwards. Actions are grouped in one entry per target; the
 * first action creates the entry and takes a reference to the node, and the last one to leave
 * gives it back. Pointers returned by run are valid while the manager holds the action; where an
 * action is examined after its removal, the test adds it directly and keeps its own reference.
 */
#include "ActionManagerFixture.h"

#include <functional>

namespace kite::test {
namespace {

TEST_F(ActionManagerTest, StepsTargetsInOrderOfTheirFirstActionThenEachTargetsActionsInOrder) {
    Node* first = node("first");
    Node* second = node("second");
    run(interval("a"), first);
    run(interval("c"), second);
    // Added last, but to a target that already has an entry, so it is stepped before "c": the
    // order is by entry, then by action.
    run(interval("b"), first);
    EXPECT_EQ(traceOfFrame(), (Trace{"a", "b", "c"}));
    EXPECT_EQ(traceOfFrame(), (Trace{"a", "b", "c"}));
}

TEST_F(ActionManagerTest, AddingStartsTheActionAndRetainsActionAndTarget) {
    Node* target = node("n");
    const uint32_t nodeRefs = target->getReferenceCount();
    ProbeInterval* action = interval("a");
    // Added without run so that the test keeps its own reference; with the manager's that makes 2.
    manager->addAction(action, target, false);

    EXPECT_EQ(action->getTarget(), target);
    EXPECT_EQ(action->getOriginalTarget(), target);
    EXPECT_EQ(records["a"].steps, 0);
    EXPECT_EQ(action->getReferenceCount(), 2u);
    EXPECT_EQ(target->getReferenceCount(), nodeRefs + 1);
    EXPECT_EQ(count(target), 1);

    // Growing the array past its first capacity keeps every action in order.
    for (int i = 0; i < 9; ++i) run(instant("i" + std::to_string(i)), target);
    EXPECT_EQ(count(target), 10);
    EXPECT_EQ(traceOfFrame(), (Trace{"a", "i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8"}));
    action->release();
}

TEST_F(ActionManagerTest, FinishedActionsAreStoppedAndRemovedAndTheTargetIsDropped) {
    Node* target = node("n");
    const uint32_t nodeRefs = target->getReferenceCount();
    ProbeInterval* longer = run(interval("long", 0.2f), target);
    run(instant("now"), target);

    frame(0.1f);
    EXPECT_EQ(records["now"].updates, std::vector<float>{1.0f});
    EXPECT_EQ(records["now"].stops, 1);
    EXPECT_TRUE(records["now"].destroyed);
    EXPECT_EQ(count(target), 1);

    frame(0.1f);
    EXPECT_EQ(records["long"].stops, 0);
    EXPECT_EQ(longer->getTarget(), target);

    frame(0.1f);
    // The first step counts no time and shows 0 whatever the frame's length; then 0.1 / 0.2 gives
    // 0.5 and 0.2 / 0.2 gives 1, which finishes it. An action of 0.2 therefore takes three frames
    // of 0.1.
    EXPECT_EQ(records["long"].updates, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(records["long"].stops, 1);
    EXPECT_TRUE(records["long"].destroyed);
    EXPECT_EQ(count(target), 0);
    EXPECT_EQ(target->getReferenceCount(), nodeRefs);
}

TEST_F(ActionManagerTest, ATargetOnlyTheManagerHoldsGoesWithItsLastAction) {
    Node* target = looseNode("n");
    run(instant("i"), target);
    // Leaves the entry's reference as the last, so the node's life now hangs on its only action.
    target->release();
    EXPECT_FALSE(nodeDestroyed["n"]);
    frame();
    EXPECT_TRUE(nodeDestroyed["n"]);
}

struct RemovalCase {
    const char* name;
    std::function<void(ActionManager*, Action*, Node*)> remove;
};

// With a single action on the target all five ways end in the same state, so one body checks them.
// The tag 3 is the one the test sets.
const RemovalCase kRemovalCases[] = {
    {"removeAction", [](ActionManager* m, Action* a, Node*) { m->removeAction(a); }},
    {"removeActionByTag", [](ActionManager* m, Action*, Node* n) { m->removeActionByTag(3, n); }},
    {"removeAllActionsFromTarget",
     [](ActionManager* m, Action*, Node* n) { m->removeAllActionsFromTarget(n); }},
    {"removeAllActions", [](ActionManager* m, Action*, Node*) { m->removeAllActions(); }},
    {"NodeStopAllActions", [](ActionManager*, Action*, Node* n) { n->stopAllActions(); }},
};

class ActionManagerRemovalTest : public ActionManagerTest,
                                 public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ActionManagerRemovalTest, RemovesWithoutStoppingAndDropsTheTarget) {
    Node* target = node("n");
    const uint32_t nodeRefs = target->getReferenceCount();
    ProbeInterval* action = interval("a");
    action->setTag(3);
    manager->addAction(action, target, false);
    frame();

    GetParam().remove(manager, action, target);
    EXPECT_EQ(count(target), 0);
    EXPECT_EQ(action->getReferenceCount(), 1u);
    EXPECT_EQ(target->getReferenceCount(), nodeRefs);
    EXPECT_EQ(records["a"].stops, 0);
    // Removal leaves the action's target pointer as it was, although the manager no longer keeps
    // that node alive for it.
    EXPECT_EQ(action->getTarget(), target);
    EXPECT_EQ(traceOfFrame(), Trace{});
    action->release();
}

INSTANTIATE_TEST_SUITE_P(Operations, ActionManagerRemovalTest, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionManagerTest, RemovingWhatIsNotThereChangesNothing) {
    Node* target = node("n");
    Node* stranger = node("stranger");
    run(interval("a"), target);
    ProbeInterval* idle = interval("idle");

    manager->removeAction(nullptr);
    manager->removeAction(idle);
    manager->removeActionByTag(3, target);
    manager->removeActionByTag(Action::INVALID_TAG, stranger);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(stranger);
    EXPECT_EQ(count(target), 1);
    EXPECT_EQ(count(stranger), 0);
    EXPECT_EQ(count(nullptr), 0);
    idle->release();
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatchOnly) {
    Node* target = node("n");
    Node* other = node("other");
    ProbeInterval* first = run(interval("first"), target);
    ProbeInterval* untagged = run(interval("untagged"), target);
    ProbeInterval* second = run(interval("second"), target);
    ProbeInterval* elsewhere = run(interval("elsewhere"), other);
    first->setTag(3);
    second->setTag(3);
    elsewhere->setTag(3);

    EXPECT_EQ(manager->getActionByTag(3, target), first);
    // Untagged actions carry INVALID_TAG, and the lookup compares it like any other value: it
    // passes over "first" with its 3 and returns the first untagged one.
    EXPECT_EQ(manager->getActionByTag(Action::INVALID_TAG, target), untagged);
    EXPECT_EQ(manager->getActionByTag(4, target), nullptr);
    EXPECT_EQ(manager->getActionByTag(3, node("stranger")), nullptr);

    manager->removeActionByTag(3, target);
    EXPECT_TRUE(records["first"].destroyed);
    EXPECT_EQ(count(target), 2);
    // Removal took one match only, so the same tag now finds the next in order; the 3 on another
    // target was not considered.
    EXPECT_EQ(manager->getActionByTag(3, target), second);
    EXPECT_EQ(manager->getActionByTag(3, other), elsewhere);
}

TEST_F(ActionManagerTest, PausedTargetKeepsItsActionsWithoutSteppingThem) {
    Node* target = node("n");
    run(interval("a"), target);
    manager->pauseTarget(target);
    EXPECT_EQ(traceOfFrame(), Trace{});
    EXPECT_EQ(count(target), 1);

    // An existing entry keeps its mark whatever a later add says.
    run(interval("b"), target, false);
    EXPECT_EQ(traceOfFrame(), Trace{});

    manager->resumeTarget(target);
    EXPECT_EQ(traceOfFrame(), (Trace{"a", "b"}));
    // The paused frames neither stepped "a" nor used up its time: its first update, at 0, comes
    // after the resume.
    EXPECT_EQ(records["a"].updates, std::vector<float>{0.0f});
}

TEST_F(ActionManagerTest, NodeThatIsNotRunningGetsItsActionsStartedButPaused) {
    Node* n = node("n");
    // The pause mark comes from this state, so a node that was already running would make the
    // first empty trace below fail.
    ASSERT_FALSE(n->isRunning());
    ProbeInterval* a = interval("a");
    EXPECT_EQ(n->runAction(a), a);
    a->release();
    EXPECT_EQ(a->getTarget(), n);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_EQ(traceOfFrame(), Trace{});
    n->resume();
    EXPECT_EQ(traceOfFrame(), Trace{"a"});
    n->pause();
    EXPECT_EQ(traceOfFrame(), Trace{});
}

TEST_F(ActionManagerTest, PauseMarkOfANewTargetComesFromTheAddThatCreatesIt) {
    Node* pausedAtStart = node("pausedAtStart");
    Node* pausedTooEarly = node("pausedTooEarly");
    manager->pauseTarget(pausedTooEarly); // no entry yet: ignored
    run(interval("p"), pausedAtStart, true);
    run(interval("q"), pausedTooEarly, false);
    EXPECT_EQ(traceOfFrame(), Trace{"q"});
    manager->resumeTarget(pausedAtStart);
    // "p" comes first although it was paused: a paused entry keeps its place in the order.
    EXPECT_EQ(traceOfFrame(), (Trace{"p", "q"}));
}

TEST_F(ActionManagerTest, PauseAllReturnsTheTargetsItPausedForResumeTargets) {
    Node* one = node("one");
    Node* two = node("two");
    Node* three = node("three");
    run(interval("a1"), one);
    run(interval("a2"), two);
    run(interval("a3"), three);
    // Already paused, so it is missing from the returned list and stays paused after
    // resumeTargets.
    manager->pauseTarget(two);
    // Read after the action was added, so it includes the manager's reference; the + 1 below is
    // the returned Vector's own, which is given back when the block ends.
    const uint32_t threeRefs = three->getReferenceCount();
    {
        Vector<Node*> paused = manager->pauseAllRunningActions();
        ASSERT_EQ(paused.size(), 2u);
        EXPECT_EQ(paused.at(0), one);
        EXPECT_EQ(paused.at(1), three);
        EXPECT_EQ(three->getReferenceCount(), threeRefs + 1);
        EXPECT_EQ(traceOfFrame(), Trace{});

        manager->resumeTargets(paused);
        EXPECT_EQ(traceOfFrame(), (Trace{"a1", "a3"}));
    }
    EXPECT_EQ(three->getReferenceCount(), threeRefs);
}

TEST_F(ActionManagerTest, ReleasingTheManagerReleasesActionsAndTargets) {
    auto* own = new ActionManager();
    Node* target = node("n");
    const uint32_t nodeRefs = target->getReferenceCount();
    // The two probes have different types; the casts give the braced list one element type to
    // deduce.
    for (Action* action : {static_cast<Action*>(interval("a")), static_cast<Action*>(instant("b"))}) {
        own->addAction(action, target, false);
        // From here the manager is the sole owner, so the records show what its destruction
        // releases.
        action->release();
    }
    own->release();
    EXPECT_TRUE(records["a"].destroyed);
    EXPECT_TRUE(records["b"].destroyed);
    EXPECT_EQ(target->getReferenceCount(), nodeRefs);
}

} // namespace
} // namespace kite::test
