#include "ActionManagerFixture.h"

#include <string>

namespace kite::test {
namespace {

// Node "n<i>" runs action "a<i>".
class ActionManagerOrderTest : public ActionManagerTest {
protected:
    std::vector<Node*> targets(int count) {
        std::vector<Node*> made;
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(i);
            made.push_back(node("n" + name));
            probes.push_back(run(interval("a" + name, 100.0f), made.back()));
        }
        return made;
    }

    std::vector<ProbeInterval*> probes;
};

TEST_F(ActionManagerOrderTest, TargetsEmptiedOrAddedMidFrameKeepTheOrderOfTheRest) {
    std::vector<Node*> n = targets(8);
    Node* late = node("late");
    bool once = true;
    probes[0]->onStep = [&] {
        if (!once) return;
        manager->removeAllActionsFromTarget(n[3]); // ahead of the one stepping
        manager->removeAllActionsFromTarget(n[5]);
    };
    probes[6]->onStep = [&] {
        if (!once) return;
        once = false;
        manager->removeAllActionsFromTarget(n[1]); // already stepped
        run(interval("late", 100.0f), late);       // stepped in this frame still
    };
    EXPECT_EQ(traceOfFrame(), (Trace{"a0", "a1", "a2", "a4", "a6", "a7", "late"}));
    EXPECT_EQ(traceOfFrame(), (Trace{"a0", "a2", "a4", "a6", "a7", "late"}));
    for (int i : {1, 3, 5}) EXPECT_EQ(count(n[i]), 0) << i;
    // A target that comes back comes last.
    run(interval("again", 100.0f), n[3]);
    EXPECT_EQ(traceOfFrame(), (Trace{"a0", "a2", "a4", "a6", "a7", "late", "again"}));
}

TEST_F(ActionManagerOrderTest, TargetsEmptiedBetweenFramesKeepTheOrderOfTheRest) {
    std::vector<Node*> n = targets(40);
    // Most entries go, one by one, then some come back.
    for (int i = 0; i < 40; ++i) {
        if (i % 5 != 2) manager->removeAllActionsFromTarget(n[i]);
    }
    EXPECT_EQ(traceOfFrame(), (Trace{"a2", "a7", "a12", "a17", "a22", "a27", "a32", "a37"}));
    run(interval("b9", 100.0f), n[9]);
    run(interval("b0", 100.0f), n[0]);
    manager->removeAllActionsFromTarget(n[12]);
    EXPECT_EQ(traceOfFrame(), (Trace{"a2", "a7", "a17", "a22", "a27", "a32", "a37", "b9", "b0"}));
    EXPECT_EQ(manager->pauseAllRunningActions().size(), 9u);
}

// Each finished action puts a fresh one on its target, and every third empties the next
// target, whose node only the manager holds: the sanitizers catch an entry, node or action
// used after it went.
TEST_F(ActionManagerOrderTest, ActionsReplacedWhileTheyFinishAcrossTargetsAreSafe) {
    constexpr int kCount = 12;
    std::vector<Node*> loose;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = std::to_string(i);
        Node* target = looseNode("loose" + name);
        loose.push_back(target);
        ProbeInterval* first = run(interval("first" + name, 0.15f), target);
        target->release(); // the manager's reference is the last
        first->onStop = [this, &loose, target, i] {
            run(interval("fresh" + std::to_string(i), 100.0f), target);
            if (i % 3 == 0) manager->removeAllActionsFromTarget(loose[i + 1]);
        };
    }
    frame();
    frame();
    // The fresh actions are stepped in the frame they come in, right after the finished ones.
    EXPECT_EQ(traceOfFrame(),
              (Trace{"first0", "fresh0", "first2", "fresh2", "first3", "fresh3", "first5", "fresh5", "first6",
                     "fresh6", "first8", "fresh8", "first9", "fresh9", "first11", "fresh11"}));
    EXPECT_EQ(traceOfFrame(),
              (Trace{"fresh0", "fresh2", "fresh3", "fresh5", "fresh6", "fresh8", "fresh9", "fresh11"}));
    for (int i = 0; i < kCount; ++i) {
        const std::string name = std::to_string(i);
        const bool emptied = i % 3 == 1;
        EXPECT_EQ(nodeDestroyed["loose" + name], emptied) << i;
        EXPECT_TRUE(records["first" + name].destroyed) << i;
        EXPECT_EQ(records["first" + name].stops, emptied ? 0 : 1) << i;
        if (!emptied) {
            EXPECT_EQ(count(loose[i]), 1) << i;
        }
    }
    manager->removeAllActions();
    for (int i = 0; i < kCount; ++i) EXPECT_TRUE(nodeDestroyed["loose" + std::to_string(i)]) << i;
}

} // namespace
} // namespace kite::test
