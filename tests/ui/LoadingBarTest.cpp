/*
 * Checks a loading bar by drawing it and reading pixels back: how many columns a percent shows,
 * from which end, and how this works with an own size or a nine-slice picture. A percent becomes a
 * share of the bar's length, so it has to be applied again when a texture or size arrives later.
 * Each pixel check needs a step first to draw the latest state.
 */
#include "WidgetsFixture.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "ui/LoadingBar.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using ui::LoadingBar;

// A 40 x 10 red bar with its left end at x = 12 (centred at (32, 32)): shown points are 12..52.
class LoadingBarTest : public WidgetsScene {
protected:
    LoadingBar* addBar(LoadingBar* bar) {
        bar->setPosition(Vec2(32, 32));
        scene->addChild(bar);
        return bar;
    }
    // The number of red columns on the bar's middle row.
    int shownColumns() {
        // Draws a frame first, as the pixels would otherwise show the bar before the last change.
        stepper.step();
        int count = 0;
        for (int x = 0; x < kSize; ++x) count += pixel(x, 32) == kRed ? 1 : 0;
        return count;
    }
};

TEST_F(LoadingBarTest, ShowsTheShareOfThePictureAndIgnoresPercentsOutsideTheRange) {
    struct Case {
        float percent;
        float expectedPercent;
        int columns;
    };
    // The order counts: 120 and -1 are refused, so they expect the 40 set by the case before them.
    // 40 percent of 40 columns is 16. The last case leaves 10 columns, x 12 to 21, for the pixel
    // checks after the loop.
    const Case cases[] = {{40, 40, 16}, {120, 40, 16}, {-1, 40, 16}, {100, 100, 40}, {0, 0, 0}, {25, 25, 10}};
    LoadingBar* bar = addBar(LoadingBar::create(solidImage(kRed, 40, 10), 40));
    for (const Case& c : cases) {
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.expectedPercent) << c.percent;
        EXPECT_EQ(shownColumns(), c.columns) << c.percent;
    }
    EXPECT_EQ(pixel(12, 32), kRed); // from the left end
    EXPECT_EQ(pixel(22, 32), kBlack);
}

TEST_F(LoadingBarTest, PercentSetBeforeTheBarHasALengthIsAppliedWhenFitted) {
    LoadingBar* bar = addBar(LoadingBar::create());
    bar->setPercent(30);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30);
    bar->loadTexture(solidImage(kRed, 40, 10));
    // 30 percent of 40 is 12 columns, x 12 to 23, so 24 is the first black one.
    EXPECT_EQ(shownColumns(), 12);
    EXPECT_EQ(pixel(12, 32), kRed);
    EXPECT_EQ(pixel(24, 32), kBlack);
}

TEST_F(LoadingBarTest, RightBarGrowsFromTheRightEndMirrored) {
    LoadingBar* bar = addBar(LoadingBar::create(splitImage(kGreen, kRed, 40, 10), 100));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->setPercent(25);
    // A quarter of 40 is 10 columns, counted from the right end: x 42 to 51.
    stepper.step();
    // The right quarter of the widget, showing the first quarter of the picture mirrored (green).
    EXPECT_EQ(pixel(51, 32), kGreen);
    EXPECT_EQ(pixel(42, 32), kGreen);
    EXPECT_EQ(pixel(41, 32), kBlack);
    EXPECT_TRUE(static_cast<Sprite*>(bar->getVirtualRenderer())->isFlippedX());
}

TEST_F(LoadingBarTest, OwnSizeStretchesTheCutPicture) {
    LoadingBar* bar = addBar(LoadingBar::create(solidImage(kRed, 20, 5), 50));
    // The bar now keeps its own size instead of the picture's. Half of the 20-wide picture, 10
    // columns, is stretched to half of 40, so 20 columns show.
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(40, 10));
    EXPECT_EQ(shownColumns(), 20);
    EXPECT_FLOAT_EQ(bar->getTotalLength(), 40);
}

TEST_F(LoadingBarTest, NineSliceBarCutsItsPreferredWidth) {
    LoadingBar* bar = addBar(LoadingBar::create(solidImage(kRed, 12, 10), 100));
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(40, 10));
    stepper.step();
    // Fetched after the switch to nine-slice, which changes the renderer, and not used again once
    // it is switched back.
    auto* nine = dynamic_cast<extension::Scale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getPreferredSize(), Size(40, 10));
    bar->setPercent(0);
    EXPECT_FLOAT_EQ(nine->getPreferredSize().width, 0);
    bar->setPercent(50);
    EXPECT_EQ(shownColumns(), 20);
    // Switching back keeps percent, direction and insets.
    bar->setCapInsets(Rect(2, 2, 8, 6));
    bar->setScale9Enabled(false);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
    EXPECT_EQ(bar->getCapInsets(), Rect(2, 2, 8, 6));
}

TEST_F(LoadingBarTest, CloneKeepsPercentAndDirection) {
    LoadingBar* bar = addBar(LoadingBar::create(solidImage(kRed, 40, 10), 60));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    auto* clone = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->getPercent(), 60);
    EXPECT_EQ(clone->getDirection(), LoadingBar::Direction::RIGHT);
}

} // namespace
} // namespace kite::test
