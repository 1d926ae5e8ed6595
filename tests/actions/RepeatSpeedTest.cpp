/*
 * Tests actions that wrap another action and change how often, how fast, in which direction or on
 * which node it runs. Probes record the starts, updates and stops that reach the inner action,
 * while real moves show the effect on a node. The tests also settle what happens to a missing
 * inner action, to a replaced one and to objects whose last reference belongs to an action.
 */
#include "RunningSceneFixture.h"

#include "actions/CallFunc.h"
#include "actions/MoveActions.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/ReverseTime.h"
#include "actions/Speed.h"
#include "actions/TargetedAction.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite::test {
namespace {

using Updates = std::vector<float>;

struct InstantRepeatCase {
    const char* name;
    uint32_t count;
    int expectedCalls;
};

class RepeatOfInstant : public RunningScene, public ::testing::WithParamInterface<InstantRepeatCase> {};

// Each count runs the call that many times, all in the second frame; 0 runs nothing and is done
// after the first.
TEST_P(RepeatOfInstant, RunsTheCallCountTimes) {
    const InstantRepeatCase& c = GetParam();
    int calls = 0;
    Node* node = addNode();
    Repeat* repeat = Repeat::create(CallFunc::create([&] { ++calls; }), c.count);
    node->runAction(repeat);
    // The first frame applies time 0, which does not yet run the call. The repeat is completed by
    // the next frame.
    frame();
    EXPECT_EQ(calls, 0);
    if (c.count == 0) {
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
    frame();
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // A clone repeats as often.
    calls = 0;
    // Only the clone is run, so it must carry both the count and the callback.
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), c.count)->clone());
    frames(2);
    EXPECT_EQ(calls, c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Counts, RepeatOfInstant,
                         ::testing::Values(InstantRepeatCase{"Zero", 0, 0}, InstantRepeatCase{"One", 1, 1},
                                           InstantRepeatCase{"Three", 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

class RepeatTest : public RunningScene {};

TEST_F(RepeatTest, CountZeroNeverTouchesAnIntervalAction) {
    Node* node = addNode();
    // Even a start would count as touching: the probe must see neither a start, an update nor a
    // stop, while the repeat itself ends.
    node->runAction(Repeat::create(interval("inner"), 0));
    frames(3);
    EXPECT_EQ(records["inner"].starts, 0);
    EXPECT_TRUE(records["inner"].updates.empty());
    EXPECT_EQ(records["inner"].stops, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(RepeatTest, CrossingABoundaryPassesTheUnscaledTime) {
    Node* node = addNode();
    Repeat* repeat = Repeat::create(interval("inner"), 3);
    EXPECT_EQ(repeat->getDuration(), 3.0f);
    // The repeat is driven directly with fractions of its 3 s, so 0.9 / 3 reaches the inner action
    // as 0.9.
    repeat->startWithTarget(node);
    repeat->update(0.9f / 3.0f);
    // This crosses the first boundary at 1/3. The first run gets its final 1, is stopped and
    // started again, and is then given 0.4 - 1/3, about 0.067. That is the remainder as a fraction
    // of the whole repeat; scaled to one run it would be 0.2.
    repeat->update(1.2f / 3.0f);
    const Updates& updates = records["inner"].updates;
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_FLOAT_EQ(updates[0], 0.9f);
    EXPECT_EQ(updates[1], 1.0f);
    EXPECT_NEAR(updates[2], 0.4f - 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(records["inner"].stops, 1);
    EXPECT_EQ(records["inner"].starts, 2);
}

TEST_F(RepeatTest, EndsOnTheLastRunsEnd) {
    Node* node = addNode();
    node->runAction(Repeat::create(MoveBy::create(0.25f, Vec2(8, 0)), 3));
    // Four frames would do, one for the start and three for the runs. The others would expose a
    // fourth run, which would move the node past 3 * 8 = 24.
    frames(10, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(24, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(RepeatTest, NullAndReplacedInnerActions) {
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    Node* node = addNode();
    Repeat* repeat = Repeat::create(interval("old"), 2);
    node->runAction(repeat);
    frame();
    // Null is ignored and the old action stays in place.
    repeat->setInnerAction(nullptr);
    EXPECT_EQ(repeat->getInnerAction()->getDuration(), 1.0f);
    // Replacing the inner action of a running repeat starts the new one at once, before the next
    // frame, so that it has a target when it is updated.
    repeat->setInnerAction(interval("new"));
    EXPECT_EQ(records["new"].starts, 1);
    frame();
    EXPECT_FALSE(records["new"].updates.empty());
    EXPECT_TRUE(records["old"].destroyed);
}

TEST_F(RepeatTest, RepeatForeverCarriesTheOvershoot) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(interval("inner")));
    frame();
    frame(2.5f);
    // Ran to 1 at 2.5 s, restarted (first tick 0), then stepped by 1.5 s reduced to 0.5 s.
    EXPECT_EQ(records["inner"].updates, (Updates{0.0f, 1.0f, 0.0f, 0.5f}));
    // The overshoot of 1.5 s holds one more whole run. That run is skipped, so there are two
    // starts and not three.
    EXPECT_EQ(records["inner"].starts, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

TEST_F(RepeatTest, RepeatForeverKeepsMoving) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(MoveBy::create(0.25f, Vec2(4, 0))));
    frame();
    frames(8, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(32, 0));
}

TEST_F(RepeatTest, SpeedScalesTheTimeStep) {
    Node* node = addNode();
    // At double speed a 0.25 s frame counts as 0.5 s, half of the move. At speed 4 the next 0.125
    // s also counts as 0.5 s and ends it.
    Speed* speed = Speed::create(MoveBy::create(1.0f, Vec2(64, 0)), 2.0f);
    node->runAction(speed);
    frame();
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(32, 0));
    speed->setSpeed(4.0f);
    frame(0.125f);
    EXPECT_EQ(node->getPosition(), Vec2(64, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
}

TEST_F(RepeatTest, ReverseTimeRunsAClone) {
    Node* node = addNode();
    ProbeInterval* forward = interval("forward");
    // The probe's clone() returns null, and ReverseTime refuses an action it cannot copy.
    EXPECT_EQ(ReverseTime::create(forward), nullptr); // the probe cannot be cloned
    auto* move = MoveBy::create(0.25f, Vec2(16, 0));
    move->retain();
    node->runAction(ReverseTime::create(move));
    frame();
    // Time 0 is the end of the inner move, so the node jumps to 16 in the first frame and then
    // travels back to 0.
    EXPECT_EQ(node->getPosition(), Vec2(16, 0));
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(move->getOriginalTarget(), nullptr); // the original was never started
    move->release();
}

// A node that reports its destruction.
class DyingNode : public Node {
public:
    // The flag belongs to the caller and must outlive the node, because the destructor writes to
    // it.
    explicit DyingNode(bool* destroyed) : _destroyed(destroyed) {}
    ~DyingNode() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST_F(RepeatTest, TargetedActionKeepsItsForcedTargetAlive) {
    bool destroyed = false;
    Node* own = addNode();
    // This node is never added to the scene, so nothing but the action keeps it alive after the
    // release below.
    auto* other = new DyingNode(&destroyed);
    TargetedAction* targeted = TargetedAction::create(other, MoveBy::create(0.5f, Vec2(8, 0)));
    other->release(); // the action's reference is the last
    own->runAction(targeted);
    targeted->setForcedTarget(nullptr); // the running inner action keeps its node
    frame();
    frame(0.25f);
    EXPECT_FALSE(destroyed);
    // Halfway through the 0.5 s the forced target has moved by 4, while the node that runs the
    // action stays where it was.
    EXPECT_EQ(other->getPosition(), Vec2(4, 0));
    EXPECT_EQ(own->getPosition(), Vec2(0, 0));
    frame(0.25f); // done: the action and with it the node go
    EXPECT_TRUE(destroyed);
}

TEST_F(RepeatTest, TargetedActionWithoutForcedTargetOnlyTakesItsTime) {
    Node* own = addNode();
    // With no forced target the inner action is not applied to the running node instead; it is
    // never started.
    own->runAction(TargetedAction::create(nullptr, interval("inner", 0.25f)));
    frames(3, 0.25f);
    EXPECT_EQ(records["inner"].starts, 0);
    EXPECT_TRUE(records["inner"].updates.empty());
    EXPECT_EQ(own->getNumberOfRunningActions(), 0);
    EXPECT_EQ(TargetedAction::create(own, nullptr), nullptr);
}

} // namespace
} // namespace kite::test
