/*
 * Checks that the action manager refuses an action it is already running and takes it back once it
 * has left. Two parameterised tests try the second add on the same node and on another one; the
 * last test does it from inside the action's own step. The log capture shows whether an add was
 * refused, and counts, references and recorded updates show that a refusal changed nothing.
 */
#include "ActionManagerFixture.h"

#include <utility>

namespace kite::test {
namespace {

struct DuplicateCase {
    const char* name;
    bool sameNode;
};

const DuplicateCase kDuplicateCases[] = {{"OnTheSameNode", true}, {"OnAnotherNode", false}};

class ActionManagerDuplicateTest : public ActionManagerTest,
                                   public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(ActionManagerDuplicateTest, RunningActionIsRefusedWithALogLine) {
    Node* first = node("first");
    Node* second = GetParam().sameNode ? first : node("second");
    // Taken before the refused add, to show that it leaves no reference on the second node.
    const uint32_t secondRefs = second->getReferenceCount();
    ProbeInterval* action = interval("a");
    manager->addAction(action, first, false);
    frame(0.1f);

    SinkLogCapture log;
    manager->addAction(action, second, false);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("already running"), std::string::npos) << log.lines()[0];

    EXPECT_EQ(count(first), 1);
    EXPECT_EQ(action->getTarget(), first);
    // One reference is the test's and one the manager's; a refused add must not take a third.
    EXPECT_EQ(action->getReferenceCount(), 2u);
    if (!GetParam().sameNode) {
        EXPECT_EQ(count(second), 0);
        EXPECT_EQ(second->getReferenceCount(), secondRefs);
    }
    // Not restarted, and stepped once per frame.
    EXPECT_EQ(traceOfFrame(0.25f), Trace{"a"});
    // A restart would have recorded a second 0.0, and a double entry a third value.
    EXPECT_EQ(records["a"].updates, (std::vector<float>{0.0f, 0.25f}));
    action->release();
}

TEST_P(ActionManagerDuplicateTest, ActionThatLeftTheManagerMayRunAgain) {
    Node* first = node("first");
    Node* second = GetParam().sameNode ? first : node("second");
    // The test keeps its own reference to both actions, so they outlive their removal and can be
    // added again.
    ProbeInterval* removed = interval("removed");
    ProbeInstant* finished = instant("finished");
    manager->addAction(removed, first, false);
    manager->addAction(finished, first, false);
    // This single frame finishes the instant action, so it leaves by itself, while the other is
    // removed by hand.
    frame();
    manager->removeAction(removed);

    SinkLogCapture log;
    manager->addAction(removed, second, false);
    manager->addAction(finished, second, false);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(count(second), 2);
    EXPECT_EQ(removed->getTarget(), second);
    EXPECT_EQ(traceOfFrame(), (Trace{"removed", "finished"}));
    EXPECT_EQ(records["finished"].stops, 2);
    removed->release();
    finished->release();
}

INSTANTIATE_TEST_SUITE_P(Runs, ActionManagerDuplicateTest, ::testing::ValuesIn(kDuplicateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionManagerTest, ActionMayRemoveAndRunItselfAgainInsideItsStep) {
    Node* target = node("n");
    ProbeInterval* action = interval("a");
    manager->addAction(action, target, false);
    frame();
    // Once: the action runs again in the same frame, as any action added to the stepped target.
    bool again = false;
    action->onStep = [this, action, target, &again] {
        // exchange() returns the old value, so only the first call gets past this line. Without
        // the guard, the rerun within the same frame would remove and add the action again and
        // again.
        if (std::exchange(again, true)) return;
        manager->removeAction(action);
        manager->addAction(action, target, false);
    };
    SinkLogCapture log;
    frame();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(count(target), 1);
    EXPECT_EQ(action->getReferenceCount(), 2u);

    // Without the removal the second run is refused.
    bool tried = false;
    action->onStep = [this, action, target, &tried] {
        if (!std::exchange(tried, true)) manager->addAction(action, target, false);
    };
    frame();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(count(target), 1);
    // The hook refers to local variables of this test, while the manager holds the action until
    // TearDown().
    action->onStep = nullptr;
    action->release();
}

} // namespace
} // namespace kite::test
