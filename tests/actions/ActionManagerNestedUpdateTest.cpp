#include "ActionManagerFixture.h"

#include <functional>

namespace kite::test {
namespace {

// An update called from inside an action's step, while the manager's own update runs: nothing is
// stepped twice in the frame, and what the step does after it is handled as in any other step.
TEST_F(ActionManagerTest, UpdateCalledDuringAStepStepsNothingMore) {
    const struct {
        const char* name;
        // Runs in the step of `a` on node n after the nested update; b runs on n, c on another node.
        std::function<void(ActionManager*, Node* n, Action* a)> after;
        Trace trace;
        ssize_t left; // the actions left on n
    } cases[] = {
        {"nothing more", [](ActionManager*, Node*, Action*) {}, {"a", "b", "c"}, 2},
        {"a removes itself",
         [](ActionManager* m, Node*, Action* a) { m->removeAction(a); },
         {"a", "b", "c"},
         1},
        {"a empties its node",
         [](ActionManager* m, Node* n, Action*) { m->removeAllActionsFromTarget(n); },
         {"a", "c"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->removeAllActions();
        Node* n = node("n");
        ProbeInterval* a = run(interval("a", 10.0f), n);
        run(interval("b", 10.0f), n);
        run(interval("c", 10.0f), node("other"));
        frame(); // the first steps
        bool nested = false;
        a->onStep = [&, n, a] {
            if (nested) return;
            nested = true;
            manager->update(0.1f);
            c.after(manager, n, a);
        };
        SinkLogCapture log;
        EXPECT_EQ(traceOfFrame(), c.trace);
        EXPECT_EQ(count(n), c.left);
        EXPECT_EQ(log.lines().size(), 1u);
        // The next frame steps what is left, once.
        const Trace next = traceOfFrame();
        EXPECT_EQ(next.size(), static_cast<size_t>(c.left) + 1);
    }
}

} // namespace
} // namespace kite::test
