/*
 * Checks a check box made of five solid pictures through its pixels and through the order of the
 * events it sends. The fixture attaches three receivers, a touch listener, a callable and a
 * selector target, and all of them append to one shared trace, so a single comparison proves both
 * what was sent and in which order. Tests then tap, drag, set the state directly, resize or clone
 * the box.
 */
#include "WidgetsFixture.h"

#include "2d/sprites/Sprite.h"
#include "ui/CheckBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using ui::CheckBox;
using ui::Widget;
using Trace = std::vector<std::string>;

// A 20 x 20 box centred at (32, 32): a red background, a green pressed background, a small blue
// check mark of 6 x 6 in the middle, white and black disabled pictures.
class CheckBoxTest : public WidgetsScene {
protected:
    void SetUp() override {
        // The base has to run first, as it provides the scene that the box is added to.
        WidgetsScene::SetUp();
        box = CheckBox::create(solidImage(kRed, 20, 20), solidImage(kGreen, 20, 20), solidImage(kBlue, 6, 6),
                               solidImage(kWhite, 20, 20), solidImage({255, 0, 255, 255}, 6, 6));
        ASSERT_NE(box, nullptr);
        box->setPosition(Vec2(32, 32));
        scene->addChild(box);
        box->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            trace.push_back("touch:" + std::to_string(static_cast<int>(type)));
        });
        box->addEventListener([this](Ref*, CheckBox::EventType type) {
            trace.push_back("callable:" + std::to_string(static_cast<int>(type)));
        });
        // The fixture owns this reference to the probe. The probe writes through a pointer to the
        // trace, which is a member and so outlives it.
        probe = new EventProbe(&trace);
        box->addEventListener(probe, static_cast<CheckBox::Selector>(&EventProbe::onEvent));
    }
    void TearDown() override {
        // Null when a test has already given the probe up, which avoids a second release.
        if (probe) probe->release();
        WidgetsScene::TearDown();
    }

    CheckBox* box = nullptr;
    EventProbe* probe = nullptr;
    Trace trace;
};

TEST_F(CheckBoxTest, TapTogglesAndReportsCallableFirst) {
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(drawnPixel(32, 32), kRed);
    tap(32, 32);
    // Touch 0 is the press and 2 the release inside; the toggle comes after both. Event 0 reports
    // selecting and 1, in the second tap, unselecting.
    EXPECT_EQ(trace, (Trace{"touch:0", "touch:2", "callable:0", "selector:0"}));
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_EQ(drawnPixel(32, 32), kBlue); // the check mark
    // The box covers 22..42 and the mark 29..35, so (24, 24) lies on the background beside the
    // mark.
    EXPECT_EQ(pixel(24, 24), kRed);       // the background around it

    trace.clear();
    tap(32, 32);
    EXPECT_EQ(trace, (Trace{"touch:0", "touch:2", "callable:1", "selector:1"}));
    EXPECT_EQ(drawnPixel(32, 32), kRed);
}

TEST_F(CheckBoxTest, PressedLookThenReleaseOutsideCancelsWithoutToggling) {
    press(32, 32);
    EXPECT_EQ(drawnPixel(32, 32), kGreen);
    // (60, 60) is outside 22..42, so the release arrives as touch 3, a cancel, and no toggle
    // follows.
    move(60, 60);
    release(60, 60);
    EXPECT_EQ(trace, (Trace{"touch:0", "touch:1", "touch:3"}));
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(drawnPixel(32, 32), kRed);
}

TEST_F(CheckBoxTest, SetSelectedStateShowsTheMarkAndSendsNothing) {
    box->setSelectedState(true);
    // Setting the same state again must change nothing and stay as silent as the first call.
    box->setSelectedState(true);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(drawnPixel(32, 32), kBlue);
}

TEST_F(CheckBoxTest, DisabledSelectedBoxShowsTheDisabledPicturesAndBack) {
    box->setSelectedState(true);
    box->setBright(false);
    EXPECT_EQ(drawnPixel(32, 32), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixel(24, 24), kWhite);
    box->setBright(true);
    EXPECT_EQ(drawnPixel(32, 32), kBlue);
    EXPECT_EQ(pixel(24, 24), kRed);
}

TEST_F(CheckBoxTest, OwnSizeStretchesEveryPictureAndCentresIt) {
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(40, 20));
    stepper.step();
    Sprite* cross = box->getRenderer(CheckBox::kFrontCross);
    // Each picture is stretched by its own size: the 6 x 6 mark by 40/6 and 20/6, the 20 x 20
    // background by 2 across.
    EXPECT_FLOAT_EQ(cross->getScaleX(), 40.0f / 6.0f);
    EXPECT_FLOAT_EQ(cross->getScaleY(), 20.0f / 6.0f);
    EXPECT_EQ(cross->getPosition(), Vec2(20, 10));
    EXPECT_FLOAT_EQ(box->getRenderer(CheckBox::kBackGround)->getScaleX(), 2.0f);
}

TEST_F(CheckBoxTest, TargetThatDiesFirstIsForgotten) {
    // This drops the fixture's reference, and the box must not keep calling the dead target.
    probe->release();
    probe = nullptr;
    tap(32, 32);
    EXPECT_EQ(trace, (Trace{"touch:0", "touch:2", "callable:0"}));
}

TEST_F(CheckBoxTest, CloneCopiesPicturesStateAndListeners) {
    box->setSelectedState(true);
    auto* clone = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->getSelectedState());
    EXPECT_EQ(clone->getContentSize(), Size(20, 20));
    scene->addChild(clone);
    // The clone covers 0..20 and the original 22..42, so the tap reaches the clone alone. It was
    // copied as selected, hence the unselect events.
    clone->setPosition(Vec2(10, 10));
    tap(10, 10);
    EXPECT_EQ(trace, (Trace{"touch:0", "touch:2", "callable:1", "selector:1"}));
}

} // namespace
} // namespace kite::test
