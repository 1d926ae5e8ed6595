/*
 * Tests actions that spread a change over time: rotation, movement, jumps, skew, scale, fades,
 * tints and blinking. Some tests run the action through the scene, where the first frame only
 * applies time 0; others use at() to start an action and apply one chosen fraction directly. In
 * many of them the node carries its state from one step to the next, so a later expectation
 * depends on where the earlier action left it.
 */
#include "RunningSceneFixture.h"

#include "actions/Blink.h"
#include "actions/FadeActions.h"
#include "actions/JumpActions.h"
#include "actions/MoveActions.h"
#include "actions/RepeatForever.h"
#include "actions/RotateActions.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "actions/SkewActions.h"
#include "actions/TintActions.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

class IntervalActionTest : public RunningScene {
protected:
    // Starts the action on the node and applies one update at t.
    static void at(ActionInterval* action, Node* node, float t) {
        // The start must come first, because actions such as MoveTo and ScaleTo take the node's
        // current state as their starting point. Neither step() nor stop() is called here, so only
        // the effects of the start and of one update are seen.
        action->startWithTarget(node);
        action->update(t);
    }
};

struct RotateCase {
    const char* name;
    float startX, startY, end;
    float expectedX, expectedY; // at t = 0.5
};

class RotateToCase : public IntervalActionTest, public ::testing::WithParamInterface<RotateCase> {};

// The turn is reduced to at most half a circle. From 350 to 10 the difference of -340 becomes +20,
// so halfway is 360; from -170 to 170 the +340 becomes -20, giving -180. The two axes are worked
// out separately, and a start of 730 is first reduced to 10, so halfway to 20 is 15.
TEST_P(RotateToCase, TurnsTheShorterWay) {
    const RotateCase& c = GetParam();
    Node* node = addNode();
    node->setRotationSkewX(c.startX);
    node->setRotationSkewY(c.startY);
    at(RotateTo::create(1, c.end), node, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.expectedX);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateToCase,
                         ::testing::Values(RotateCase{"Across360", 350, 350, 10, 360, 360},
                                           RotateCase{"Across180", -170, -170, 170, -180, -180},
                                           RotateCase{"SkewedAxes", 30, 60, 90, 60, 75},
                                           RotateCase{"FromAboveATurn", 730, 730, 20, 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntervalActionTest, RotateByTurnsAndReverses) {
    Node* node = addNode();
    node->setRotation(10);
    // Unlike RotateTo, RotateBy keeps whole turns: 400 degrees from 10 ends at 410, not at 50.
    node->runAction(
        Sequence::createOfTwo(RotateBy::create(0.25f, 400), RotateBy::create(0.25f, 400)->reverse()));
    // The first of these frames applies time 0 and the second reaches 0.25 s, the end of the first
    // turn.
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 410);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    at(RotateBy::create(1, Vec3(0, 90, 0)), node, 1);
    EXPECT_EQ(node->getRotation3D().y, 90);
}

TEST_F(IntervalActionTest, MovesAddUpWithOtherMovement) {
    Node* node = addNode();
    // Both moves and the loop below change the same position. The moves must add their own
    // progress to whatever they find, giving x = 100 + 4 * 5 = 120; a position computed from the
    // start alone would wipe out the manual steps.
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    frame();
    for (int i = 0; i < 4; ++i) {
        node->setPosition(node->getPosition() + Vec2(5, 0)); // a script's move each frame
        frame(0.25f);
    }
    EXPECT_EQ(node->getPosition(), Vec2(120, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(IntervalActionTest, MoveToRecomputesAtEachStart) {
    Node* node = addNode();
    MoveTo* to = MoveTo::create(0.25f, Vec2(40, 40));
    // Never started: a zero move back.
    MoveBy* back = to->reverse();
    at(back, node, 1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    node->setPosition(10, 0);
    at(to, node, 1);
    EXPECT_EQ(node->getPosition(), Vec2(40, 40));
    node->setPosition(0, 0);
    // The clone starts from (0, 0) and is halfway to (40, 40). The distance of (30, 40) from the
    // earlier start at (10, 0) would give (15, 20) instead.
    at(to->clone(), node, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(20, 20));
}

TEST_F(IntervalActionTest, JumpToLandsOnTheSameSpotEachRun) {
    Node* node = addNode();
    // One run takes two quarter-second frames: the first ends the jump and the second ends the
    // move back. The jump has to reach the absolute point (200, 0) again after each restart.
    node->runAction(RepeatForever::create(Sequence::createOfTwo(JumpTo::create(0.25f, Vec2(200, 0), 30, 2),
                                                                MoveTo::create(0.25f, Vec2(0, 0)))));
    frame();
    for (int run = 0; run < 3; ++run) {
        frame(0.25f);
        EXPECT_EQ(node->getPosition(), Vec2(200, 0)) << run;
        frame(0.25f);
        EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << run;
    }
}

TEST_F(IntervalActionTest, JumpHeightAndRefusedCounts) {
    Node* node = addNode();
    // With two jumps in one second, 0.25 s is the top of the first: a quarter of the distance and
    // the full height of 50.
    at(JumpBy::create(1, Vec2(100, 0), 50, 2), node, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(25, 50));
    // A negative count holds nothing: the node is left alone while it takes its time.
    node->setPosition(7, 7);
    // create() still returns an action for a negative count, although initWithDuration() reports
    // false. Callers therefore get a usable action that keeps its duration but moves nothing, and
    // so does its clone.
    JumpBy* refused = JumpBy::create(1, Vec2(100, 0), 50, -1);
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(JumpTo::create(1, Vec2(), 1, 1)->initWithDuration(1, Vec2(9, 9), 9, -2));
    at(refused, node, 0.25f);
    at(JumpTo::create(1, Vec2(300, 0), 50, -1), node, 0.5f);
    at(refused->clone(), node, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(7, 7));
    EXPECT_EQ(refused->getDuration(), 1.0f);
}

TEST_F(IntervalActionTest, SkewToReducesXBy180AndYBy360) {
    Node* node = addNode();
    node->setSkewX(200);
    node->setSkewY(200);
    // Time 0 shows the reduced start: 200 becomes 20 on X, while Y stays at 200 because it is
    // below 360.
    at(SkewTo::create(1, 0, 0), node, 0);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20);
    EXPECT_FLOAT_EQ(node->getSkewY(), 200);
    at(SkewTo::create(1, 0, 0), node, 1);
    EXPECT_FLOAT_EQ(node->getSkewX(), 0);
    EXPECT_FLOAT_EQ(node->getSkewY(), 360); // 200 + (−200 wrapped to 160)
    node->setSkewX(10);
    node->setSkewY(0);
    SkewBy* by = SkewBy::create(1, 30, -20);
    at(by, node, 1);
    EXPECT_FLOAT_EQ(node->getSkewX(), 40);
    at(by->reverse(), node, 1);
    EXPECT_FLOAT_EQ(node->getSkewX(), 10);
    EXPECT_FLOAT_EQ(node->getSkewY(), 0);
}

TEST_F(IntervalActionTest, ScaleByMultipliesAndReverses) {
    Node* node = addNode();
    node->setScale(3);
    // The factor multiplies the current scale on all three axes, so 3 becomes 6, and the reverse
    // divides by the same factor.
    ScaleBy* by = ScaleBy::create(1, 2);
    at(by, node, 1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 6);
    at(by->reverse(), node, 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    // With only X and Y given, Z heads for 1, so halfway from 3 it is 2.
    at(ScaleTo::create(1, 2, 4), node, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.5f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 2.0f);
}

struct LevelCase {
    const char* name;
    float t;
    uint8_t expected;
};

class FadeLevels : public IntervalActionTest, public ::testing::WithParamInterface<LevelCase> {};

// From 255 to 0: an overshooting time stops at the range's end instead of wrapping.
TEST_P(FadeLevels, StayWithinTheByteRange) {
    Node* node = addNode();
    at(FadeTo::create(1, 0), node, GetParam().t);
    EXPECT_EQ(node->getOpacity(), GetParam().expected);
}

// Half of 255 is 127.5 and is cut to 127. At 1.1 the plain result would be -25.5 and at -0.1 it
// would be 280.5; these are held at 0 and 255.
INSTANTIATE_TEST_SUITE_P(Times, FadeLevels,
                         ::testing::Values(LevelCase{"Start", 0, 255}, LevelCase{"Half", 0.5f, 127},
                                           LevelCase{"End", 1, 0}, LevelCase{"Overshoot", 1.1f, 0},
                                           LevelCase{"Undershoot", -0.1f, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntervalActionTest, TintsStayWithinTheByteRange) {
    Node* node = addNode();
    node->setColor(Color3B(30, 100, 250));
    TintBy* by = TintBy::create(1, -50, 10, 20);
    // Red would be 30 - 50 = -20 and blue 250 + 20 = 270, so they are held at 0 and 255.
    at(by, node, 1);
    EXPECT_EQ(node->getColor(), Color3B(0, 110, 255));
    // The reverse starts from the limited colour, so it does not restore the first one: red
    // becomes 0 + 50 = 50 and blue 255 - 20 = 235.
    at(by->reverse(), node, 1);
    EXPECT_EQ(node->getColor(), Color3B(50, 100, 235));
    at(TintTo::create(1, 0, 200, 35), node, 0.5f);
    EXPECT_EQ(node->getColor(), Color3B(25, 150, 135));
    // Past its end the tint would overshoot: red 25 + 1.5 * 230 = 370 is held at 255, and green
    // 150 - 225 = -75 at 0.
    at(TintTo::create(1, 255, 0, 0), node, 1.5f);
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 0));
}

TEST_F(IntervalActionTest, FadeInReturnsToTheFadeOutsStart) {
    Node* node = addNode();
    node->setOpacity(128);
    // The fade-in has to end at 128, the opacity found when the fade-out started, and not at the
    // full 255.
    FadeOut* out = FadeOut::create(0.25f);
    // The reverse is made before the fade-out starts and reads its start when it starts itself.
    node->runAction(Sequence::createOfTwo(out, out->reverse()));
    frame();
    frame(0.25f);
    EXPECT_EQ(node->getOpacity(), 0);
    frame(0.25f);
    EXPECT_EQ(node->getOpacity(), 128);
}

TEST_F(IntervalActionTest, FadePartnerFreedFirst) {
    Node* node = addNode();
    node->setOpacity(90);
    auto* out = FadeOut::create(1);
    out->retain();
    FadeTo* in = out->reverse();
    // The reverse is used after the tick below, so it needs a reference of its own.
    in->retain();
    out->startWithTarget(node);
    out->release(); // the fade-out goes before its reverse starts
    stepper.tick();
    node->setOpacity(0);
    in->startWithTarget(node);
    in->update(1);
    // The opacity of 90 was known only from the fade-out's start, so it must remain available to
    // the reverse once the fade-out has gone.
    EXPECT_EQ(node->getOpacity(), 90);
    in->release();

    // A partner that never started leaves the defaults.
    FadeIn* lonelyIn = FadeIn::create(1);
    FadeTo* lonelyOut = lonelyIn->reverse();
    // This replaces the fade-in's partner with one that never starts and so has no opacity to
    // offer. The fade-in then goes to 255, while lonelyOut still refers to the fade-in and returns
    // to its start of 40.
    lonelyIn->setReverseAction(FadeOut::create(1));
    node->setOpacity(40);
    at(lonelyIn, node, 1);
    EXPECT_EQ(node->getOpacity(), 255);
    at(lonelyOut, node, 1); // lonelyIn started from 40
    EXPECT_EQ(node->getOpacity(), 40);
    at(FadeOut::create(1), node, 1);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(IntervalActionTest, BlinkShowsTheSecondHalfOfEachBlink) {
    Node* node = addNode();
    // Three blinks in three seconds make each one a second long. The last sample, at 3 s, is true
    // although the whole seconds 1 and 2 read false: by then the action is over and the node is
    // visible again.
    node->runAction(Blink::create(3, 3));
    frame();
    std::vector<bool> seen;
    for (int i = 0; i < 12; ++i) {
        frame(0.25f);
        seen.push_back(node->isVisible());
    }
    // At 0.25, 0.5, 0.75, 1, …: visible only past the middle of each second.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false, false, false, true, false, false, false,
                                       true, true}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(IntervalActionTest, RefusedBlinkOnlyTakesItsTime) {
    Node* node = addNode();
    // The node begins hidden, so a refused blink that forced it visible at its end would be
    // noticed.
    node->setVisible(false);
    node->runAction(Blink::create(0.25f, -1));
    frames(3, 0.125f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

} // namespace
} // namespace kite::test
