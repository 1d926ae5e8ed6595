#include "ActionManagerFixture.h"
#include "EasedLegActions.h"

#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "actions/TweenFunction.h"
#include "base/AutoreleasePool.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kite::test {
namespace {

constexpr float kChangedFrame = 1.0f / 60.0f;
constexpr int kChangedNodes = 24;

// The actions of entries ahead of the one being stepped are changed from inside its step: the
// walk must find what is there when their turn comes, never what was there when the frame began.
class ActionsChangedMidFrameTest : public ActionManagerTest {
protected:
    // Nodes each repeating the eased legs; the manager holds their only reference.
    std::vector<Node*> looseNodes(const std::string& prefix) {
        std::vector<Node*> made;
        for (int i = 0; i < kChangedNodes; ++i) {
            made.push_back(looseNode(prefix + std::to_string(i)));
            manager->addAction(RepeatForever::create(easedLegSequence()), made.back(), false);
            made.back()->release();
        }
        pool.clear();
        return made;
    }

    // A node stepped before all others, whose probe runs the changes due in each frame.
    void stepFirst() {
        Node* first = node("first");
        auto* trigger = interval("trigger", 100.0f);
        trigger->onStep = [this] {
            for (auto& [at, change] : changes) {
                if (at == frames) change();
            }
        };
        run(trigger, first);
    }

    void frame() {
        manager->update(kChangedFrame);
        pool.clear();
        ++frames;
    }

    AutoreleasePool pool;
    int frames = 0;
    std::vector<std::pair<int, std::function<void()>>> changes;
};

TEST_F(ActionsChangedMidFrameTest, ChainsChangedAheadOfTheSteppedEntryAreSafe) {
    const struct {
        const char* name;
        std::function<void(ActionManager*, Node*)> change;
        bool moves; // the node still moves afterwards
    } cases[] = {
        {"chain replaced, entry kept",
         [](ActionManager* m, Node* n) {
             Action* old = m->getActionByTag(Action::INVALID_TAG, n);
             m->addAction(RepeatForever::create(easedLegSequence()), n, false);
             m->removeAction(old);
         },
         true},
        {"entry emptied and made anew",
         [](ActionManager* m, Node* n) {
             m->removeAllActionsFromTarget(n);
             m->addAction(RepeatForever::create(easedLegSequence()), n, false);
         },
         true},
        {"entry emptied", [](ActionManager* m, Node* n) { m->removeAllActionsFromTarget(n); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->removeAllActions();
        frames = 0;
        changes.clear();
        stepFirst();
        std::vector<Node*> changed = looseNodes("c"), twins = looseNodes("t");
        for (Node* n : changed) n->retain();
        for (Node* n : twins) n->retain();
        // Every third frame, on alternate halves of the nodes.
        for (int at : {4, 7, 10, 13, 16, 19}) {
            changes.emplace_back(at, [&, at] {
                for (int i = (at / 3) % 2; i < kChangedNodes; i += 2) {
                    c.change(manager, changed[i]);
                    c.change(manager, twins[i]);
                }
            });
        }
        for (int f = 0; f < 40; ++f) frame();
        for (int i = 0; i < kChangedNodes; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(changed[i]->getPosition(), twins[i]->getPosition());
            EXPECT_EQ(count(changed[i]), count(twins[i]));
        }
        if (!c.moves) {
            EXPECT_EQ(count(changed[0]), 0);
        }
        for (Node* n : changed) n->release();
        for (Node* n : twins) n->release();
    }
}

TEST_F(ActionsChangedMidFrameTest, NodesDyingAheadOfTheSteppedEntryAreSkipped) {
    stepFirst();
    std::vector<Node*> dying = looseNodes("d");
    Node* last = node("last");
    manager->addAction(RepeatForever::create(easedLegSequence()), last, false);
    Node* twin = node("twin");
    changes.emplace_back(5, [&] {
        // Their actions and, with the manager's reference, the nodes go.
        for (Node* n : dying) manager->removeAllActionsFromTarget(n);
        manager->addAction(RepeatForever::create(easedLegSequence()), twin, false);
    });
    // The twin starts five frames late; both are compared at the same point of their legs.
    for (int f = 0; f < 30; ++f) frame();
    for (int i = 0; i < kChangedNodes; ++i) EXPECT_TRUE(nodeDestroyed["d" + std::to_string(i)]) << i;
    const Vec2 atThirty = last->getPosition();
    for (int f = 0; f < 5; ++f) frame();
    EXPECT_EQ(count(last), 1);
    EXPECT_EQ(twin->getPosition(), atThirty);
}

// Chains ahead of the entry stepping are destroyed and replaced in its step while their entries
// stay: every node goes on as a twin given the same actions.
TEST_F(ActionsChangedMidFrameTest, ChainsReplacedAheadDuringAFrameGoOnAsTheirTwins) {
    std::vector<Node*> moved, twins;
    for (auto [into, prefix] : {std::pair{&moved, "m"}, std::pair{&twins, "t"}}) {
        for (int i = 0; i < kChangedNodes; ++i) {
            into->push_back(node(prefix + std::to_string(i)));
            manager->addAction(RepeatForever::create(easedLegSequence()), into->back(), false);
        }
    }
    auto* trigger = interval("trigger", 100.0f);
    trigger->onStep = [&] {
        if (frames % 7 != 3) return;
        for (int i = 1; i < kChangedNodes / 2; ++i) {
            for (Node* n : {moved[i], twins[i]}) {
                // The entry stays; its chain goes.
                Action* old = manager->getActionByTag(Action::INVALID_TAG, n);
                manager->addAction(RepeatForever::create(easedLegSequence()), n, false);
                manager->removeAction(old);
            }
        }
    };
    run(trigger, moved[0]);
    while (frames < 60) frame();
    for (int i = 0; i < kChangedNodes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moved[i]->getPosition(), twins[i]->getPosition());
    }
}

TEST_F(ActionsChangedMidFrameTest, ChainsReplacedWhilePausedAreSafe) {
    std::vector<Node*> paused = looseNodes("p"), twins = looseNodes("t");
    for (Node* n : paused) n->retain();
    for (Node* n : twins) n->retain();
    auto replace = [&](Node* n) {
        Action* old = manager->getActionByTag(Action::INVALID_TAG, n);
        manager->addAction(RepeatForever::create(easedLegSequence()), n, false);
        manager->removeAction(old);
    };
    for (int f = 0; f < 6; ++f) frame();
    std::vector<Vec2> held;
    for (int i = 0; i < kChangedNodes; i += 2) {
        manager->pauseTarget(paused[i]);
        held.push_back(paused[i]->getPosition());
    }
    frame();
    // The paused entries' actions are replaced.
    for (int i = 0; i < kChangedNodes; i += 2) replace(paused[i]);
    frame();
    frame();
    for (int i = 0; i < kChangedNodes; i += 2) {
        EXPECT_EQ(paused[i]->getPosition(), held[i / 2]) << i;
        manager->resumeTarget(paused[i]);
        // The twin's fresh legs start from the point where the paused node's did.
        twins[i]->setPosition(held[i / 2]);
        manager->removeAllActionsFromTarget(twins[i]);
        manager->addAction(RepeatForever::create(easedLegSequence()), twins[i], false);
    }
    for (int f = 0; f < 20; ++f) frame();
    for (int i = 0; i < kChangedNodes; ++i) EXPECT_EQ(paused[i]->getPosition(), twins[i]->getPosition()) << i;
    for (Node* n : paused) n->release();
    for (Node* n : twins) n->release();
}

float easeOfLeg(int leg, float t) {
    return leg == 0 ? easing::sineInOut(t) : leg == 1 ? easing::backOut(t) : easing::exponentialIn(t);
}

// The eased legs by hand: the first step shows the start, each later one adds a frame. A leg
// ends at its ease of 1 (the exponential one short of its move).
Vec2 legsByHandAt(int frame) {
    const float cycle = 3 * kEasedLeg;
    const float elapsed = float(frame - 1) * kChangedFrame;
    float time = std::fmod(elapsed, cycle);
    Vec2 perCycle;
    for (int leg = 0; leg < 3; ++leg) perCycle += kEasedLegMoves[leg] * easeOfLeg(leg, 1);
    Vec2 at = perCycle * std::floor(elapsed / cycle);
    for (int leg = 0; leg < 3; ++leg) {
        if (time < kEasedLeg) return at + kEasedLegMoves[leg] * easeOfLeg(leg, time / kEasedLeg);
        at += kEasedLegMoves[leg] * easeOfLeg(leg, 1);
        time -= kEasedLeg;
    }
    return at;
}

TEST_F(ActionsChangedMidFrameTest, RepeatedEasedLegsReachTheirPointsAtChosenFrames) {
    Node* target = node("n");
    manager->addAction(RepeatForever::create(easedLegSequence()), target, false);
    pool.clear();
    int done = 0;
    // Inside each leg, either side of the ends of legs and of the repeat, and many repeats on.
    for (int at : {1, 2, 8, 14, 15, 17, 22, 29, 31, 38, 44, 47, 60, 91, 452}) {
        for (; done < at; ++done) frame();
        SCOPED_TRACE(at);
        const Vec2 expected = legsByHandAt(at);
        EXPECT_NEAR(target->getPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(target->getPosition().y, expected.y, 1e-3f);
    }
}

} // namespace
} // namespace kite::test
