#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"

#include "2d/SpriteDrawingFixture.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// The timer covers 8..56 on both axes, its midpoint at (32, 32).
constexpr int kLow = 14;
constexpr int kHigh = 50;

class ProgressTimerTest : public SpriteDrawingTest {
protected:
    ProgressTimer* timer(ProgressTimer::Type type, float percentage) {
        ProgressTimer* made =
            keep(ProgressTimer::create(Sprite::createWithTexture(texture(1, 1, {kWhitePixel}))));
        made->setAnchorPoint(Vec2::ZERO);
        made->setPosition(8, 8);
        made->setScale(48);
        made->setType(type);
        made->setPercentage(percentage);
        return made;
    }
    // Which of the quadrants (top left, top right, bottom left, bottom right) are covered.
    std::array<bool, 4> quadrantsCovered() const {
        return {pixel(kLow, kHigh) == kWhitePixel, pixel(kHigh, kHigh) == kWhitePixel,
                pixel(kLow, kLow) == kWhitePixel, pixel(kHigh, kLow) == kWhitePixel};
    }
};

TEST_F(ProgressTimerTest, RadialFanCoversItsShareClockwiseFromTwelve) {
    struct Case {
        float percentage;
        bool reverse;
        std::array<bool, 4> covered; // top left, top right, bottom left, bottom right
    };
    const Case cases[] = {
        {0, false, {false, false, false, false}}, {25, false, {false, true, false, false}},
        {50, false, {false, true, false, true}},  {75, false, {false, true, true, true}},
        {100, false, {true, true, true, true}},   {25, true, {true, false, false, false}},
        {50, true, {true, false, true, false}},   {150, false, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << "% reverse " << c.reverse);
        ProgressTimer* radial = timer(ProgressTimer::Type::RADIAL, 0);
        radial->setReverseDirection(c.reverse);
        radial->setPercentage(c.percentage);
        render(radial);
        EXPECT_EQ(quadrantsCovered(), c.covered);
        EXPECT_EQ(pixel(4, 4), kClearPixel);
    }
}

TEST_F(ProgressTimerTest, RadialEdgeLiesAtTheRightAngle) {
    // 12.5% ends half way to three o'clock: a point right of twelve near the top is covered,
    // one near three o'clock is not.
    render(timer(ProgressTimer::Type::RADIAL, 12.5f));
    EXPECT_EQ(pixel(36, 52), kWhitePixel);
    EXPECT_EQ(pixel(52, 36), kClearPixel);
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongTheChangeRate) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        std::array<bool, 4> covered;
    };
    const Case cases[] = {
        {Vec2(0, 0), Vec2(1, 0), {true, false, true, false}},         // from the left
        {Vec2(1, 0), Vec2(1, 0), {false, true, false, true}},         // from the right
        {Vec2(0, 0), Vec2(0, 1), {false, false, true, true}},         // from the bottom
        {Vec2(0.5f, 0.5f), Vec2(1, 1), {false, false, false, false}}, // a centred half box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.midpoint.x << "," << c.midpoint.y);
        ProgressTimer* bar = timer(ProgressTimer::Type::BAR, 0);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(50);
        render(bar);
        EXPECT_EQ(quadrantsCovered(), c.covered);
    }
    EXPECT_EQ(pixel(32, 32), kWhitePixel); // the centred box covers the middle
    EXPECT_EQ(pixel(12, 12), kClearPixel);
}

TEST_F(ProgressTimerTest, WithoutASpriteDrawsNothingAndSettersDoNothing) {
    ProgressTimer* empty = keep(ProgressTimer::create(nullptr));
    ASSERT_NE(empty, nullptr);
    empty->setType(ProgressTimer::Type::BAR);
    empty->setPercentage(60);
    empty->setMidpoint(Vec2(0.2f, 0.3f));
    empty->setReverseDirection(true);
    empty->setOpacity(100);
    empty->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(empty->getVertexCount(), 0);
    EXPECT_EQ(empty->getOpacity(), 100);
    empty->setScale(48);
    render(empty);
    EXPECT_EQ(pixel(32, 32), kClearPixel);
}

} // namespace
} // namespace kite::test
