/*
 * Checks how a motion streak records, fades and draws the trail of points behind its position.
 * Points are made by update, not by setPosition, so the tests pair the two calls, and the step
 * passed to update is also what ages the points already held. Counts and alphas are read straight
 * from the streak, while its shape and colour are read back from a rendered frame.
 */
#include "2d/nodes/MotionStreak.h"

#include "2d/SpriteDrawingFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kite::test {
namespace {

class MotionStreakTest : public SpriteDrawingTest {
protected:
    MotionStreak* streak(float fade, float minSeg = -1, float stroke = 20) {
        return keep(MotionStreak::create(fade, minSeg, stroke, Color3B::WHITE, quadrants()));
    }
};

TEST_F(MotionStreakTest, SizesItsArraysAndSegmentFromTheArguments) {
    struct Case {
        float fade, minSeg, stroke;
        unsigned int maxPoints;
        float minSegmentSquared;
    };
    // The expected sizes fit fade x 60 + 2 points: 0.5 gives 32 and 1 gives 62. A minimum segment
    // of 2 is squared to 4; with -1 the length comes from the stroke, and a fifth of 20 is 4,
    // squared 16.
    for (const Case& c : {Case{0.5f, 2, 10, 32, 4}, Case{1, -1, 20, 62, 16}}) {
        MotionStreak* s = streak(c.fade, c.minSeg, c.stroke);
        EXPECT_EQ(s->getMaxPoints(), c.maxPoints);
        EXPECT_FLOAT_EQ(s->getMinSegmentSquared(), c.minSegmentSquared);
    }
}

TEST_F(MotionStreakTest, RecordsNothingUntilAPositionIsSet) {
    MotionStreak* s = streak(1);
    s->update(0.1f);
    EXPECT_EQ(s->getPointCount(), 0u);
    s->setPosition(10, 10);
    s->update(0.1f);
    EXPECT_EQ(s->getPointCount(), 1u);
    EXPECT_EQ(s->getPointAlpha(0), 255);
}

TEST_F(MotionStreakTest, AStillHeadFadesOutAfterTheFadeTime) {
    MotionStreak* s = streak(1);
    s->setPosition(10, 10);
    s->update(0.0f);
    s->update(0.5f); // the head has not moved: no second point
    ASSERT_EQ(s->getPointCount(), 1u);
    // Half of the one-second fade has passed: 255 x 0.5 = 127.5, truncated to 127.
    EXPECT_EQ(s->getPointAlpha(0), 127);
    // The point's age is now 1.1 seconds, past the fade time of 1.
    s->update(0.6f);
    // The faded point is dropped; the head, still there, starts a new streak.
    EXPECT_EQ(s->getPointCount(), 1u);
    EXPECT_EQ(s->getPointAlpha(0), 255);
}

// A horizontal ribbon along y = 32 from x = 4 to x = 60, one point every 8 pixels.
void sweep(MotionStreak* s, float dt) {
    for (int x = 4; x <= 60; x += 8) {
        s->setPosition(static_cast<float>(x), 32);
        s->update(dt);
    }
}

TEST_F(MotionStreakTest, MovingHeadDrawsARibbonAlongItsPathInBothModes) {
    for (bool fastMode : {true, false}) {
        SCOPED_TRACE(fastMode ? "fast mode" : "full rebuild");
        MotionStreak* s = streak(10, 1, 8);
        s->setFastMode(fastMode);
        sweep(s, 0.01f);
        EXPECT_EQ(s->getPointCount(), 8u);
        render(s);
        EXPECT_NE(pixel(30, 32), kClearPixel);
        EXPECT_NE(pixel(30, 35), kClearPixel);
        // The stroke of 8 centred on y = 32 spans about 28 to 36, so 35 lies inside the ribbon
        // while 40 and 24 lie outside.
        EXPECT_EQ(pixel(30, 40), kClearPixel);
        EXPECT_EQ(pixel(30, 24), kClearPixel);
    }
}

TEST_F(MotionStreakTest, OpacityIsIgnoredAndResetClearsAtOnce) {
    MotionStreak* s = streak(10, 1, 8);
    sweep(s, 0.01f);
    EXPECT_EQ(s->getOpacity(), 0);
    s->setOpacity(200);
    EXPECT_EQ(s->getOpacity(), 0);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
    render(s);
    EXPECT_EQ(pixel(30, 32), kClearPixel);
    // The next update starts a new streak at the head.
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 1u);
}

TEST_F(MotionStreakTest, OldPointsFadeOffTheTailWhileTheHeadStaysDrawn) {
    Texture2D* white = texture(1, 1, {kWhitePixel});
    MotionStreak* s = keep(MotionStreak::create(1, 1, 8, Color3B::WHITE, white));
    // A point every quarter second: the first four have faded out by the end of the sweep, and
    // the survivors moved down to the front.
    sweep(s, 0.25f);
    // Recorded at x = 36, 44, 52 and 60, the survivors have aged 0.75, 0.5, 0.25 and 0 seconds,
    // oldest first: 255 x 0.25 truncates to 63 at index 0. Column 20 lay on the dropped part,
    // column 48 between two survivors.
    ASSERT_EQ(s->getPointCount(), 4u);
    EXPECT_EQ(s->getPointAlpha(0), 63);
    EXPECT_EQ(s->getPointAlpha(1), 127);
    EXPECT_EQ(s->getPointAlpha(3), 255);
    render(s);
    EXPECT_EQ(pixel(20, 32), kClearPixel);
    EXPECT_NE(pixel(48, 32), kClearPixel);
}

TEST_F(MotionStreakTest, TintReplacesTheColourOfRecordedPoints) {
    Texture2D* white = texture(1, 1, {kWhitePixel});
    MotionStreak* s = keep(MotionStreak::create(10, 1, 8, Color3B::WHITE, white));
    // A step of zero records the points without ageing them, so the tinted ribbon can be compared
    // with exact green.
    sweep(s, 0.0f);
    s->tintWithColor(Color3B::GREEN);
    render(s);
    EXPECT_EQ(pixel(30, 32), kGreenPixel);
    EXPECT_EQ(s->getPointAlpha(3), 255);
}

TEST_F(MotionStreakTest, RefusesAFadeThatGivesNoPointCapacity) {
    // Not a number needs its own case, because it compares false with any limit and a plain "too
    // small" test would let it through.
    for (float fade : {-1.0f, std::nanf("")})
        EXPECT_EQ(MotionStreak::create(fade, 1, 8, Color3B::WHITE, quadrants()), nullptr);
}

} // namespace
} // namespace kite::test
