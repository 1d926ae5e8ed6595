#include "WidgetsFixture.h"

#include "2d/sprites/Sprite.h"
#include "ui/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using ui::Slider;
using ui::Widget;
using Trace = std::vector<std::string>;

// A 40 x 10 track whose left end is at x = 12 (centred at (32, 32)), a green progress bar and an
// 8 x 8 thumb: blue normal, white pressed.
class SliderTest : public WidgetsScene {
protected:
    void SetUp() override {
        WidgetsScene::SetUp();
        slider = Slider::create();
        slider->loadBarTexture(solidImage(kRed, 40, 10));
        slider->loadProgressBarTexture(solidImage(kGreen, 40, 10));
        slider->loadSlidBallTextures(solidImage(kBlue, 8, 8), solidImage(kWhite, 8, 8), "");
        slider->setPosition(Vec2(32, 32));
        scene->addChild(slider);
        probe = new EventProbe(&trace);
        slider->addEventListener(probe, static_cast<Slider::Selector>(&EventProbe::onEvent));
        slider->addEventListener([this](Ref*, Slider::EventType type) {
            trace.push_back("callable:" + std::to_string(static_cast<int>(type)) + "@" +
                            std::to_string(slider->getPercent()));
        });
        slider->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            trace.push_back("touch:" + std::to_string(static_cast<int>(type)));
        });
        stepper.step();
    }
    void TearDown() override {
        if (probe) probe->release();
        WidgetsScene::TearDown();
    }

    Slider* slider = nullptr;
    EventProbe* probe = nullptr;
    Trace trace;
};

TEST_F(SliderTest, OnlyTheThumbIsHit) {
    EXPECT_FLOAT_EQ(slider->getBarLength(), 40);
    // The thumb sits at the left end (percent 0): 8..16 x 28..36.
    press(40, 32);
    EXPECT_TRUE(trace.empty());
    release(40, 32);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(slider->getPercent(), 0);
}

TEST_F(SliderTest, DraggingTheThumbReportsEveryStepSelectorFirst) {
    press(14, 32); // node x 2: 5 %
    EXPECT_EQ(slider->getPercent(), 5);
    EXPECT_EQ(trace, (Trace{"touch:0", "selector:0", "callable:0@5"}));
    trace.clear();
    struct Case {
        float x;
        int percent;
    };
    // node x = 13.56 is 33.9 % of the bar: cut to 33; beyond the ends it clamps.
    const Case cases[] = {{25.56f, 33}, {25.56f, 33}, {0, 0}, {60, 100}, {32, 50}};
    for (const Case& c : cases) {
        move(c.x, 50); // far above the thumb: still moving it
        EXPECT_EQ(slider->getPercent(), c.percent) << c.x;
    }
    EXPECT_EQ(trace.size(), 10u); // two per move, even without a change
    EXPECT_EQ(trace[0], "selector:0");
    EXPECT_EQ(trace[1], "callable:0@33");
    // The pressed thumb stays wherever the finger goes and the drag ends with ENDED.
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    EXPECT_EQ(drawnPixel(32, 32), kWhite);
    EXPECT_EQ(pixel(20, 32), kGreen);
    EXPECT_EQ(pixel(45, 32), kRed);
    trace.clear();
    release(0, 0);
    EXPECT_EQ(trace, (Trace{"touch:2"}));
}

TEST_F(SliderTest, SetPercentClampsAndSendsNothing) {
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SliderTest, BarOfLengthZeroGivesPercentZero) {
    Slider* empty = Slider::create();
    empty->loadSlidBallTextureNormal(solidImage(kBlue, 8, 8));
    empty->setPosition(Vec2(50, 50));
    scene->addChild(empty);
    empty->setPercent(40);
    stepper.step();
    EXPECT_FLOAT_EQ(empty->getBarLength(), 0);
    press(50, 50, 2);
    EXPECT_EQ(empty->getPercent(), 0);
    move(55, 50, 2);
    EXPECT_EQ(empty->getPercent(), 0);
    release(55, 50, 2);
}

TEST_F(SliderTest, TargetThatDiesFirstIsForgotten) {
    probe->release();
    probe = nullptr;
    press(14, 32);
    EXPECT_EQ(trace, (Trace{"touch:0", "callable:0@5"}));
    release(14, 32);
}

TEST_F(SliderTest, CloneKeepsPicturesAndPercent) {
    slider->setPercent(70);
    auto* clone = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getPercent(), 70);
    EXPECT_EQ(clone->getContentSize(), Size(40, 10));
    EXPECT_EQ(clone->getSlidBallNormalRenderer()->getContentSize(), Size(8, 8));
}

} // namespace
} // namespace kite::test
