#include "ActionManagerFixture.h"
#include "EasedLegActions.h"

#include "actions/MoveActions.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"

#include <string>
#include <vector>

namespace kite::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kNodes = 40; // more than the manager fetches ahead

class ActionChainFetchTest : public ActionManagerTest {
protected:
    // Nodes each repeating the eased legs, and twins of them that get the same actions.
    void makeNodes(std::vector<Node*>& into, const std::string& prefix) {
        for (int i = 0; i < kNodes; ++i) {
            into.push_back(node(prefix + std::to_string(i)));
            manager->addAction(RepeatForever::create(easedLegSequence()), into.back(), false);
        }
    }

    void frame() {
        manager->update(kFrame);
        pool.clear();
    }

    AutoreleasePool pool;
};

TEST_F(ActionChainFetchTest, EachActionNamesTheOneItStepsNext) {
    Node* target = node("n");
    auto* first = MoveBy::create(0.25f, Vec2(40, 0));
    auto* second = MoveBy::create(0.25f, Vec2(0, 30));
    auto* ease = EaseSineInOut::create(first);
    auto* sequence = Sequence::createOfTwo(ease, second);
    auto* repeat = RepeatForever::create(sequence);
    EXPECT_EQ(first->nextInChain(), nullptr);
    EXPECT_EQ(ease->nextInChain(), first);
    EXPECT_EQ(repeat->nextInChain(), sequence);
    EXPECT_EQ(sequence->nextInChain(), ease); // before any update
    manager->addAction(repeat, target, false);
    const struct {
        int frames;
        Action* next;
    } cases[] = {{1, ease}, {15, ease}, {16, second}, {30, second}, {31, ease}, {46, second}};
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.frames; ++done) frame();
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(sequence->nextInChain(), c.next);
        EXPECT_EQ(repeat->nextInChain(), sequence);
    }
}

TEST_F(ActionChainFetchTest, AskingForTheNextActionChangesNothing) {
    std::vector<Node*> asked, twins;
    makeNodes(asked, "a");
    makeNodes(twins, "t");
    for (int f = 0; f < 100; ++f) {
        for (Node* n : asked) {
            for (Action* a = manager->getActionByTag(Action::INVALID_TAG, n); a != nullptr;
                 a = a->nextInChain()) {
            }
        }
        frame();
    }
    for (int i = 0; i < kNodes; ++i) EXPECT_EQ(asked[i]->getPosition(), twins[i]->getPosition()) << i;
}

// Chains ahead of the entry stepping are destroyed and replaced in its step while their entries
// stay: the entries fetched ahead find their chains again, and every node goes on as a twin given the same
// actions.
TEST_F(ActionChainFetchTest, ChainsReplacedAheadDuringAFrameAreFetchedAfresh) {
    std::vector<Node*> moved, twins;
    makeNodes(moved, "m");
    makeNodes(twins, "t");
    auto* trigger = interval("trigger", 100.0f);
    int frames = 0;
    trigger->onStep = [&] {
        if (frames % 7 != 3) return;
        for (int i = 1; i < 20; ++i) {
            for (Node* n : {moved[i], twins[i]}) {
                // The entry stays; its chain goes.
                Action* old = manager->getActionByTag(Action::INVALID_TAG, n);
                manager->addAction(RepeatForever::create(easedLegSequence()), n, false);
                manager->removeAction(old);
            }
        }
    };
    run(trigger, moved[0]);
    for (; frames < 60; ++frames) frame();
    for (int i = 0; i < kNodes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moved[i]->getPosition(), twins[i]->getPosition());
    }
}

} // namespace
} // namespace kite::test
