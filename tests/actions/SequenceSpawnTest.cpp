/*
 * Tests how two or more actions are joined, one after the other in a Sequence or side by side in a
 * Spawn. Probes record the times each part receives, so the tests can check the order of starts,
 * final updates and stops when a step lands in the middle of a part, jumps over one or goes
 * backwards. Lists are built from pairs, so the cases with one action and with null cover how a
 * pair is filled or refused.
 */
#include "RunningSceneFixture.h"

#include "actions/CallFunc.h"
#include "actions/ExtraAction.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace kite::test {
namespace {

using Updates = std::vector<float>;

class SequenceTest : public RunningScene {};

TEST_F(SequenceTest, OneActionListGetsAnExtraActionSecond) {
    Node* node = addNode();
    auto* move = MoveBy::create(1.0f, Vec2(10, 0));
    Sequence* seq = Sequence::create(move, nullptr);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getDuration(), 1.0f);
    // A single action still needs a partner, and the ExtraAction fills the second place without
    // adding to the duration.
    EXPECT_NE(dynamic_cast<ExtraAction*>(seq->getAction(1)), nullptr);
    node->runAction(seq);
    // At 1/64 s a frame, 70 frames give 69/64 s after the starting one, just over the 1 s move.
    frames(70);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
}

TEST_F(SequenceTest, VectorOfThreeIsALeftLeaningTree) {
    Vector<FiniteTimeAction*> list;
    list.pushBack(interval("a", 1.0f));
    list.pushBack(interval("b", 2.0f));
    list.pushBack(interval("c", 4.0f));
    Sequence* seq = Sequence::create(list);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getDuration(), 7.0f);
    // The first two actions form a sequence of 1 + 2 = 3 s, which becomes the first part of the
    // outer one; the third adds 4 s.
    auto* inner = dynamic_cast<Sequence*>(seq->getAction(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getDuration(), 3.0f);
}

TEST_F(SequenceTest, NullActionsAreRefused) {
    EXPECT_EQ(Sequence::createOfTwo(nullptr, interval("a")), nullptr);
    EXPECT_EQ(Sequence::createOfTwo(interval("a"), nullptr), nullptr);
    // Made with new in order to reach the init method directly, so the test must release it
    // itself.
    auto* seq = new Sequence();
    EXPECT_FALSE(seq->initWithTwoActions(nullptr, nullptr));
    seq->release();
}

TEST_F(SequenceTest, TwoCallsRunOnceEachInTheFirstFrame) {
    int a = 0, b = 0;
    Node* node = addNode();
    node->runAction(
        Sequence::create(CallFunc::create([&] { ++a; }), CallFunc::create([&] { ++b; }), nullptr));
    // Both calls take no time, so the sequence is complete at time 0 and its one frame runs them
    // both.
    frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(SequenceTest, FirstCompletesBeforeTheSecondOnAJump) {
    Node* node = addNode();
    node->runAction(Sequence::createOfTwo(interval("first"), interval("second")));
    frame();
    // The jump to 1.5 s is 0.75 of the 2 s total, past the split at 0.5. The first action is given
    // its final 1 and stopped before the second starts at (0.75 - 0.5) / 0.5 = 0.5.
    frame(1.5f);
    EXPECT_EQ(records["first"].updates, (Updates{0.0f, 1.0f}));
    EXPECT_EQ(records["first"].stops, 1);
    EXPECT_EQ(records["second"].starts, 1);
    EXPECT_EQ(records["second"].updates, (Updates{0.5f}));
}

TEST_F(SequenceTest, StepOverTheWholeFirstActionStillRunsIt) {
    Node* node = addNode();
    Sequence* seq = Sequence::createOfTwo(interval("first"), interval("second"));
    seq->startWithTarget(node);
    // No earlier update has started the first action, so this one call has to start it, complete
    // it and stop it before the second gets its share. Skipping it would lose its effect.
    seq->update(0.75f);
    EXPECT_EQ(records["first"].starts, 1);
    EXPECT_EQ(records["first"].updates, (Updates{1.0f}));
    EXPECT_EQ(records["first"].stops, 1);
    EXPECT_EQ(records["second"].updates, (Updates{0.5f}));
}

TEST_F(SequenceTest, TimeRunningBackStopsTheSecondAndRestartsTheFirst) {
    Node* node = addNode();
    Sequence* seq = Sequence::createOfTwo(interval("first"), interval("second"));
    seq->startWithTarget(node);
    seq->update(0.8f);
    // At 0.8 the second action stood at 0.6. Going back to 0.2 first returns it to 0 and stops it,
    // then starts the first again at 0.2 / 0.5 = 0.4.
    seq->update(0.2f);
    EXPECT_EQ(records["second"].updates, (Updates{0.6f, 0.0f}));
    EXPECT_EQ(records["second"].stops, 1);
    EXPECT_EQ(records["first"].starts, 2);
    EXPECT_FLOAT_EQ(records["first"].updates.back(), 0.4f);
}

TEST_F(SequenceTest, InstantSecondRunsOnce) {
    Node* node = addNode();
    node->runAction(Sequence::createOfTwo(interval("move", 0.25f), instant("call")));
    frames(40);
    // An instant action has a single update with 1. The frames left over after 0.25 s must not
    // repeat it.
    EXPECT_EQ(records["call"].updates, (Updates{1.0f}));
}

TEST_F(SequenceTest, ReverseAndCloneKeepTheOrder) {
    Node* node = addNode();
    Sequence* seq =
        Sequence::createOfTwo(MoveBy::create(0.25f, Vec2(10, 0)), MoveBy::create(0.25f, Vec2(0, 20)));
    seq->setTag(7);
    EXPECT_EQ(seq->getDescription(), "<Action | Tag = 7");
    Sequence* copy = seq->clone();
    // The tag is not copied by clone().
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    // The copy moves by (10, 0) and then (0, 20); the reverse undoes these in the opposite order,
    // so the node ends at the origin.
    node->runAction(Sequence::createOfTwo(copy, seq->reverse()));
    frames(10, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    // A missing reverse gives no sequence.
    EXPECT_EQ(Sequence::createOfTwo(MoveTo::create(1, Vec2()), interval("p"))->reverse(), nullptr);
}

class SpawnTest : public RunningScene {};

TEST_F(SpawnTest, ShorterActionWaitsForTheLonger) {
    Node* node = addNode();
    // The spawn lasts as long as its longer part, and the shorter one is followed by waiting time.
    Spawn* spawn = Spawn::createOfTwo(interval("short", 1.0f), interval("long", 3.0f));
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDuration(), 3.0f);
    node->runAction(spawn);
    frame();
    frames(3, 0.5f);
    // The frames reach 0, 0.5, 1 and 1.5 s. The short action ends at 1 s and gets nothing at 1.5
    // s, where the long one is at 1.5 / 3 = 0.5.
    EXPECT_EQ(records["short"].updates, (Updates{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(records["short"].stops, 1);
    EXPECT_EQ(records["long"].updates.back(), 0.5f);
    frames(3, 1.0f);
    EXPECT_EQ(records["long"].updates.back(), 1.0f);
    EXPECT_EQ(records["long"].stops, 1);
}

TEST_F(SpawnTest, MovesAddUpAndListsBuild) {
    Node* node = addNode();
    node->runAction(
        Spawn::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100)), nullptr));
    frames(6, 0.25f);
    // Both moves change the same node at once and end at different times, and neither overwrites
    // the other's share.
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(Spawn::createOfTwo(nullptr, interval("a")), nullptr);
    Vector<FiniteTimeAction*> one;
    one.pushBack(interval("b", 2.0f));
    // A list of one action is accepted and keeps that action's duration.
    Spawn* single = Spawn::create(one);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getDuration(), 2.0f);
}

} // namespace
} // namespace kite::test
