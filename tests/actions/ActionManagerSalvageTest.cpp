/*
 * Changes the action manager from inside an action's step or stop, in the middle of its walk over
 * the targets, and checks that the walk goes on correctly. The tests build entries in a known
 * order, hang a callback on one probe, run a frame, then compare the trace of stepped actions with
 * what is left. The callbacks hold raw pointers to probes that may be destroyed by the end of the
 * frame, so results are read by name from the fixture's records instead.
 */
#include "ActionManagerFixture.h"

#include <functional>
#include <utility>

namespace kite::test {
namespace {

// What the first action of node "n" does to the manager inside its own step. Node "n" runs
// a, b; node "later" runs c.
struct SelfRemovalCase {
    const char* name;
    std::function<void(ActionManager*, Action* self, Node* n)> remove;
    Trace expectedTrace;
    ssize_t expectedCountOfN;
    ssize_t expectedCountOfLater;
};

// Taking out only "a" leaves "b" to be stepped; clearing "n" skips "b" but the walk still reaches
// "later"; clearing everything ends the frame after "a".
const SelfRemovalCase kSelfRemovalCases[] = {
    {"removeAction",
     [](ActionManager* m, Action* self, Node*) { m->removeAction(self); },
     {"a", "b", "c"},
     1,
     1},
    {"removeActionByTag",
     [](ActionManager* m, Action*, Node* n) { m->removeActionByTag(5, n); },
     {"a", "b", "c"},
     1,
     1},
    {"removeAllActionsFromTarget",
     [](ActionManager* m, Action*, Node* n) { m->removeAllActionsFromTarget(n); },
     {"a", "c"},
     0,
     1},
    {"NodeStopAllActions", [](ActionManager*, Action*, Node* n) { n->stopAllActions(); }, {"a", "c"}, 0, 1},
    {"removeAllActions", [](ActionManager* m, Action*, Node*) { m->removeAllActions(); }, {"a"}, 0, 0},
};

class ActionManagerSelfRemovalTest : public ActionManagerTest,
                                     public ::testing::WithParamInterface<SelfRemovalCase> {};

TEST_P(ActionManagerSelfRemovalTest, CurrentActionSurvivesItsStepAndGoesAfterIt) {
    const SelfRemovalCase& c = GetParam();
    Node* n = node("n");
    Node* later = node("later");
    const uint32_t nodeRefs = n->getReferenceCount();
    ProbeInterval* a = run(interval("a"), n);
    // Matches the tag in the removeActionByTag row; "b" stays untagged so that the row can hit
    // only "a".
    a->setTag(5);
    run(interval("b"), n);
    run(interval("c"), later);
    // The closure is stored in "a" itself, so freeing the action during the call would destroy the
    // captures while they are in use. The manager therefore has to keep it alive until the step
    // returns.
    a->onStep = [this, &c, a, n] {
        c.remove(manager, a, n);
        EXPECT_FALSE(records["a"].destroyed);
    };

    EXPECT_EQ(traceOfFrame(), c.expectedTrace);
    EXPECT_TRUE(records["a"].destroyed);
    // Removal is not completion: stop is not called on a removed action.
    EXPECT_EQ(records["a"].stops, 0);
    EXPECT_EQ(records["b"].destroyed, c.expectedCountOfN == 0);
    EXPECT_EQ(count(n), c.expectedCountOfN);
    EXPECT_EQ(count(later), c.expectedCountOfLater);
    if (c.expectedCountOfN == 0) {
        EXPECT_EQ(n->getReferenceCount(), nodeRefs);
    }
    // A second frame steps just the survivors: 1 + 1 = 2 for removeAction, 0 + 0 = 0 for
    // removeAllActions.
    EXPECT_EQ(traceOfFrame().size(), static_cast<size_t>(c.expectedCountOfN + c.expectedCountOfLater));
}

INSTANTIATE_TEST_SUITE_P(Removals, ActionManagerSelfRemovalTest, ::testing::ValuesIn(kSelfRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NeighbourRemovalCase {
    const char* name;
    int remover; // index among a, b, c
    int removed;
    Trace expectedTrace;
};

// Removal moves the later actions down. When "b" at index 1 removes "a" at index 0, "c" drops from
// 2 to 1, and a loop that simply went on to index 2 would miss it. When "a" removes "b", "c"
// becomes the very next one to visit.
const NeighbourRemovalCase kNeighbourRemovalCases[] = {
    {"NextOneIsSkippedAndTheOneAfterItStepped", 0, 1, {"a", "c"}},
    {"EarlierOneDoesNotMakeTheLoopSkip", 1, 0, {"a", "b", "c"}},
    {"LastOneFromTheFirst", 0, 2, {"a", "b"}},
};

class ActionManagerNeighbourRemovalTest : public ActionManagerTest,
                                          public ::testing::WithParamInterface<NeighbourRemovalCase> {};

TEST_P(ActionManagerNeighbourRemovalTest, LoopVisitsEveryRemainingAction) {
    const NeighbourRemovalCase& c = GetParam();
    Node* n = node("n");
    ProbeInterval* actions[] = {run(interval("a"), n), run(interval("b"), n), run(interval("c"), n)};
    const std::string removedName = std::string(1, static_cast<char>('a' + c.removed));
    Action* removed = actions[c.removed];
    // Good for one frame only: the captured pointer dangles once the frame has destroyed its
    // action.
    actions[c.remover]->onStep = [this, removed] { manager->removeAction(removed); };

    EXPECT_EQ(traceOfFrame(), c.expectedTrace);
    EXPECT_TRUE(records[removedName].destroyed);
    EXPECT_EQ(records[removedName].stops, 0);
    EXPECT_EQ(count(n), 2);
}

INSTANTIATE_TEST_SUITE_P(Removals, ActionManagerNeighbourRemovalTest,
                         ::testing::ValuesIn(kNeighbourRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionManagerTest, TargetRemovedFromItsParentDuringAStepLivesUntilItsTurnEnds) {
    Node* parent = node("parent");
    Node* child = looseNode("child");
    parent->addChild(child);
    child->release(); // the parent and the manager hold it now
    ProbeInterval* a = run(interval("a"), child);
    run(interval("b"), child);
    run(interval("c"), node("later"));
    a->onStep = [parent, child, this] {
        // Drops the parent's reference and, with cleanup asked for, the child's actions. The node
        // has to outlast this call because its own action is still in its step and the next lines
        // read it.
        parent->removeChild(child, true);
        EXPECT_FALSE(nodeDestroyed["child"]);
        EXPECT_EQ(child->getParent(), nullptr);
    };

    EXPECT_EQ(traceOfFrame(), (Trace{"a", "c"}));
    EXPECT_TRUE(nodeDestroyed["child"]);
    EXPECT_TRUE(records["a"].destroyed);
    EXPECT_TRUE(records["b"].destroyed);
    EXPECT_EQ(records["a"].stops + records["b"].stops, 0);
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

TEST_F(ActionManagerTest, EmptiedTargetGivenANewActionDuringTheStepKeepsItsEntry) {
    Node* n = node("n");
    const uint32_t nodeRefs = n->getReferenceCount();
    ProbeInterval* a = run(interval("a"), n);
    // Empties the entry and refills it before the step returns, so a cleanup that relied on the
    // earlier emptiness would throw away "fresh" too. It runs once, since "a" is itself removed.
    a->onStep = [this, n] {
        manager->removeAllActionsFromTarget(n);
        run(interval("fresh"), n);
    };
    frame();
    EXPECT_EQ(count(n), 1);
    // One reference for the one entry: neither lost with the emptying nor taken twice.
    EXPECT_EQ(n->getReferenceCount(), nodeRefs + 1);
    frame();
    frame();
    EXPECT_FALSE(records["fresh"].updates.empty());
}

// Where an action added by "a" (on node "n", whose entry is second of three) lands.
struct AddedDuringStepCase {
    const char* name;
    const char* targetName; // "n", "earlier", "later" or "new"
    bool steppedThisFrame;
};

// Entries are walked in the order earlier, n, later, and one for "new" is appended at the end.
// While "n" is stepped, only "earlier" has had its turn, so only that row waits for the next
// frame.
const AddedDuringStepCase kAddedDuringStepCases[] = {
    {"SameTarget", "n", true},
    {"TargetWhoseEntryComesLater", "later", true},
    {"TargetWithoutEntry", "new", true},
    {"TargetWhoseEntryCameEarlier", "earlier", false},
};

class ActionManagerAddDuringStepTest : public ActionManagerTest,
                                       public ::testing::WithParamInterface<AddedDuringStepCase> {};

TEST_P(ActionManagerAddDuringStepTest, InstantActionAddedInAStepRunsWhenItsEntryIsStillAhead) {
    const AddedDuringStepCase& c = GetParam();
    std::map<std::string, Node*> nodes;
    for (const char* name : {"earlier", "n", "later", "new"}) nodes[name] = node(name);
    run(interval("e"), nodes["earlier"]);
    ProbeInterval* a = run(interval("a"), nodes["n"]);
    run(interval("l"), nodes["later"]);
    Node* target = nodes[c.targetName];
    bool added = false;
    a->onStep = [this, target, &added] {
        // exchange returns the old flag and sets it, so the second frame does not add another "i"
        // and blur the records.
        if (!std::exchange(added, true)) run(instant("i"), target);
    };

    frame();
    EXPECT_EQ(records["i"].steps, c.steppedThisFrame ? 1 : 0);
    EXPECT_EQ(records["i"].stops, c.steppedThisFrame ? 1 : 0);
    EXPECT_EQ(records["i"].destroyed, c.steppedThisFrame);
    frame();
    EXPECT_EQ(records["i"].updates, std::vector<float>{1.0f});
    EXPECT_TRUE(records["i"].destroyed);
    EXPECT_EQ(count(nodes["new"]), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ActionManagerAddDuringStepTest, ::testing::ValuesIn(kAddedDuringStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionManagerTest, PausingTheSteppedTargetTakesEffectNextFrame) {
    Node* n = node("n");
    ProbeInterval* a = run(interval("a"), n);
    run(interval("b"), n);
    a->onStep = [this, n] { manager->pauseTarget(n); };
    // The pause mark does not cut a target's turn short: "b" is still stepped after "a" has paused
    // their node.
    EXPECT_EQ(traceOfFrame(), (Trace{"a", "b"}));
    EXPECT_EQ(traceOfFrame(), Trace{});
}

// A finished action whose stop takes it out of the manager must not be leaked or freed early.
struct RemovalInStopCase {
    const char* name;
    std::function<void(ActionManager*, Action* self, Node* n)> remove;
    bool removesTheOtherAction;
};

const RemovalInStopCase kRemovalInStopCases[] = {
    {"removeAction", [](ActionManager* m, Action* self, Node*) { m->removeAction(self); }, false},
    {"removeAllActionsFromTarget",
     [](ActionManager* m, Action*, Node* n) { m->removeAllActionsFromTarget(n); }, true},
    {"removeAllActions", [](ActionManager* m, Action*, Node*) { m->removeAllActions(); }, true},
};

class ActionManagerRemovalInStopTest : public ActionManagerTest,
                                       public ::testing::WithParamInterface<RemovalInStopCase> {};

TEST_P(ActionManagerRemovalInStopTest, FinishedActionIsReleasedOnceAfterItsStop) {
    Node* n = node("n");
    const uint32_t nodeRefs = n->getReferenceCount();
    // An instant action finishes in its first step, so the manager calls its stop and would remove
    // it anyway, but the callback gets there first. The two removals must add up to one release.
    ProbeInstant* done = run(instant("done"), n);
    run(interval("other"), n);
    done->onStop = [this, done, n] {
        GetParam().remove(manager, done, n);
        EXPECT_FALSE(records["done"].destroyed);
    };
    frame();
    EXPECT_EQ(records["done"].stops, 1);
    EXPECT_TRUE(records["done"].destroyed);
    const bool otherRemoved = GetParam().removesTheOtherAction;
    EXPECT_EQ(records["other"].destroyed, otherRemoved);
    EXPECT_EQ(count(n), otherRemoved ? 0 : 1);
    if (otherRemoved) {
        EXPECT_EQ(n->getReferenceCount(), nodeRefs);
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, ActionManagerRemovalInStopTest, ::testing::ValuesIn(kRemovalInStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite::test
