/*
 * Exercises the slider, stepper, switch and potentiometer with injected touches and direct
 * setters, then checks value, selection, number of change events and, for some, pixels. Each
 * control has its own scene on top of a shared fixture, which keeps one recorder and counts the
 * VALUE_CHANGED events it hears. The scenes attach the recorder as the last step of SetUp, so
 * events sent while a control is being built are not counted. Timed behaviour is stepped in frames
 * of 1/64 s, which makes the expected frame numbers exact.
 */
#include "ExtensionFixture.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "extension/ControlPotentiometer.h"
#include "extension/ControlSlider.h"
#include "extension/ControlStepper.h"
#include "extension/ControlSwitch.h"

#include <cmath>

namespace kite::test {
namespace {

using extension::Control;
using extension::ControlPotentiometer;
using extension::ControlSlider;
using extension::ControlStepper;
using extension::ControlSwitch;
using ControlEvent = Control::EventType;

class ValueControls : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        // The reference that comes with new belongs to the fixture and is given back in TearDown.
        recorder = new EventRecorder();
    }
    void TearDown() override {
        recorder->release();
        ExtensionScene::TearDown();
    }
    void listen(Control* control) {
        control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::VALUE_CHANGED);
    }
    // Counts since SetUp. Tests that send events on the way to their real check save this number
    // first and compare against it.
    int changes() const { return countOf(recorder->events, ControlEvent::VALUE_CHANGED); }

    EventRecorder* recorder = nullptr;
};

// --- slider: a 200-point track from x 28 to 228, centred at (128, 128) ---

class SliderScene : public ValueControls {
protected:
    void SetUp() override {
        ValueControls::SetUp();
        slider = ControlSlider::create(solidImage(kBlue, 200, 10).c_str(),
                                       solidImage(kGreen, 200, 10).c_str(), solidImage(kRed, 20, 20).c_str());
        ASSERT_NE(slider, nullptr);
        slider->setAnchorPoint(Vec2(0.5f, 0.5f));
        slider->setPosition(Vec2(128, 128));
        scene->addChild(slider);
        listen(slider);
    }
    // Taken from the content width, so an offset added to it is a distance along the track: 50 of
    // 200 points is a quarter of the range.
    float trackLeft() const { return 128 - slider->getContentSize().width / 2; }

    ControlSlider* slider = nullptr;
};

// Runs without the scene fixture, as no view is needed: creation has to give null when the images
// cannot be loaded.
TEST(ControlSliderCreate, MissingImagesGiveNull) {
    FrameStepper stepper;
    EXPECT_EQ(ControlSlider::create("no/such.png", "no/such.png", "no/such.png"), nullptr);
    EXPECT_EQ(ControlPotentiometer::create("no/such.png", "no/such.png", "no/such.png"), nullptr);
}

TEST_F(SliderScene, ANewSliderMapsTouchesOnItsWholeRange) {
    EXPECT_EQ(slider->getMinimumAllowedValue(), 0.0f);
    EXPECT_EQ(slider->getMaximumAllowedValue(), 1.0f);
    press(trackLeft() + 50, 128);
    EXPECT_NEAR(slider->getValue(), 0.25f, 1e-4);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
    move(trackLeft() + 150, 128);
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-4);
    release(trackLeft() + 150, 128);
    EXPECT_FALSE(slider->isSelected());
    // The press, the move and the release each send one event, the release even though the value
    // is still 0.75.
    EXPECT_EQ(changes(), 3);
}

TEST_F(SliderScene, RangeSettersAndClamping) {
    slider->setMinimumValue(0);
    // The allowed maximum follows the new maximum; otherwise the press below would be held at 1
    // instead of giving 25.
    slider->setMaximumValue(100);
    press(trackLeft() + 50, 128);
    EXPECT_NEAR(slider->getValue(), 25.0f, 1e-3);
    release(trackLeft() + 50, 128);
    const int before = changes();
    slider->setValue(200);
    EXPECT_EQ(slider->getValue(), 100.0f);
    EXPECT_EQ(changes(), before + 1);
    // The new minimum is above the maximum of 100, so the maximum is pushed to 150 + 1 = 151. The
    // allowed maximum stays at 100, which leaves the allowed range inverted.
    slider->setMinimumValue(150);
    EXPECT_EQ(slider->getMaximumValue(), 151.0f);
    EXPECT_EQ(slider->getMaximumAllowedValue(), 100.0f);
    // The lower allowed bound wins when the allowed range is inverted.
    EXPECT_EQ(slider->valueFromLocation(Vec2(0, 0)), 150.0f);
}

TEST_F(SliderScene, HalfAThumbBeyondTheEndStartsAtZero) {
    // Starts away from zero, so that the 0 below can only come from the touch.
    slider->setValue(0.5f);
    // The thumb is 20 points wide, so touches are accepted up to 10 points beyond the track: 9 is
    // inside and gives the minimum, 12 is refused.
    press(trackLeft() - 9, 128);
    EXPECT_EQ(slider->getValue(), 0.0f);
    release(trackLeft() - 9, 128);
    press(trackLeft() - 12, 128);
    EXPECT_FALSE(slider->isSelected());
    release(trackLeft() - 12, 128);
}

TEST_F(SliderScene, CancelDeselectsWithoutAValue) {
    press(trackLeft() + 100, 128);
    // Taken after the press, which sends an event of its own; the cancel must add none.
    const int before = changes();
    cancel(trackLeft() + 100, 128);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_TRUE(slider->getThumbSprite()->isVisible());
    EXPECT_FALSE(slider->getSelectedThumbSprite()->isVisible());
    EXPECT_EQ(changes(), before);
}

TEST_F(SliderScene, EqualBoundsDoNotDivideByZero) {
    // The allowed range is the single value 0, so a press halfway along the track, which would
    // otherwise give 0.5, has to give 0.
    slider->setMinimumAllowedValue(0);
    slider->setMaximumAllowedValue(0);
    press(trackLeft() + 100, 128);
    EXPECT_EQ(slider->getValue(), 0.0f);
    release(trackLeft() + 100, 128);
    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    press(trackLeft() + 100, 128);
    EXPECT_FALSE(slider->isSelected());
    release(trackLeft() + 100, 128);
}

TEST_F(SliderScene, TheProgressShowsAsFarAsTheThumb) {
    slider->setValue(0.5f);
    frames(1);
    // At 0.5 the thumb covers about 90 to 110 points along the track. The samples at 60 and 170
    // stay clear of it, one on the progress image and one on the bare track.
    EXPECT_EQ(context.readPixel(static_cast<int>(trackLeft()) + 60, 128), kGreen);
    EXPECT_EQ(context.readPixel(static_cast<int>(trackLeft()) + 170, 128), kBlue);
}

// --- stepper: halves of 40 x 40 at (108..148, 108..148) ---

class StepperScene : public ValueControls {
protected:
    void SetUp() override {
        ValueControls::SetUp();
        stepperControl = ControlStepper::create(Sprite::create(solidImage(kWhite, 20, 40)),
                                                Sprite::create(solidImage(kWhite, 20, 40)));
        ASSERT_NE(stepperControl, nullptr);
        stepperControl->setAnchorPoint(Vec2(0.5f, 0.5f));
        stepperControl->setPosition(Vec2(128, 128));
        scene->addChild(stepperControl);
        listen(stepperControl);
    }
    // Both points lie 5 points inside the outer edges, at 108 and 148, so each falls well within
    // its own half.
    static constexpr float kMinusX = 113;
    static constexpr float kPlusX = 143;

    ControlStepper* stepperControl = nullptr;
};

TEST_F(StepperScene, TapsStepAndColourTheLabels) {
    // The value starts at the minimum of 0, so there is nothing to subtract and the minus label
    // has the disabled colour.
    EXPECT_EQ(stepperControl->getMinusLabel()->getColor(), ControlStepper::kDisabledLabelColor);
    tap(kPlusX, 128);
    EXPECT_EQ(stepperControl->getValue(), 1.0);
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(stepperControl->getMinusLabel()->getColor(), ControlStepper::kEnabledLabelColor);
    stepperControl->setValue(100);
    tap(kPlusX, 128);
    EXPECT_EQ(stepperControl->getValue(), 100.0);
    // Without wrapping the value stops at the maximum of 100. With it, one step up leads to 0 and
    // one step down leads back to 100.
    stepperControl->setWraps(true);
    tap(kPlusX, 128);
    EXPECT_EQ(stepperControl->getValue(), 0.0);
    tap(kMinusX, 128);
    EXPECT_EQ(stepperControl->getValue(), 100.0);
}

TEST_F(StepperScene, HoldingRepeatsAtTheRightFrames) {
    press(kPlusX, 128);
    std::vector<int> stepFrames;
    double last = stepperControl->getValue();
    for (int frame = 1; frame <= 64; ++frame) { // one second
        // One frame at a time, so that a change of value can be pinned to the frame it happened
        // in.
        frames(1);
        if (stepperControl->getValue() != last) {
            stepFrames.push_back(frame);
            last = stepperControl->getValue();
        }
    }
    // 0.45 s, then three ticks of 0.15 s: the timer counts from the first frame after the touch
    // and each tick lands on the first frame past its time (10 frames of 1/64 s for 0.15 s).
    ASSERT_EQ(stepFrames.size(), 2u);
    EXPECT_EQ(stepFrames[0], 30);
    EXPECT_EQ(stepFrames[1], 60);
    release(kPlusX, 128);
    // Two steps came from the autorepeat, at ticks three and six, and the release adds the third.
    // Each of them sent an event, and the 64 frames that follow show that the timer has stopped.
    EXPECT_EQ(stepperControl->getValue(), 3.0);
    EXPECT_EQ(changes(), 3);
    frames(64);
    EXPECT_EQ(stepperControl->getValue(), 3.0);
}

TEST_F(StepperScene, NotContinuousStepsQuietly) {
    stepperControl->setContinuous(false);
    press(kPlusX, 128);
    frames(64);
    release(kPlusX, 128);
    // The value takes the same three steps as in the continuous case, but the autorepeat steps are
    // silent and one event is sent in all.
    EXPECT_EQ(stepperControl->getValue(), 3.0);
    EXPECT_EQ(changes(), 1);
}

TEST_F(StepperScene, SlidingOutStopsAndCancelStopsTheAutorepeat) {
    press(kPlusX, 128);
    // Twenty frames are two ticks, one short of the first step.
    frames(20);
    move(200, 128);
    frames(64);
    EXPECT_EQ(stepperControl->getValue(), 0.0);
    // Coming back starts the count afresh: the 20 frames held before are not carried over, so the
    // step comes on frame 30 and not on frame 10.
    move(kPlusX, 128);
    frames(29);
    EXPECT_EQ(stepperControl->getValue(), 0.0);
    frames(1);
    EXPECT_EQ(stepperControl->getValue(), 1.0);
    // Unlike a release, a cancel adds no step of its own, so the value stays at 1.
    cancel(kPlusX, 128);
    frames(128);
    EXPECT_EQ(stepperControl->getValue(), 1.0);
}

TEST_F(StepperScene, DestroyedWhileRepeatingLeavesNoTimer) {
    press(kPlusX, 128);
    // Still short of the first step at frame 30, so the autorepeat is pending when the control
    // goes.
    frames(10);
    stepperControl->removeFromParent();
    frames(64);
    release(kPlusX, 128);
}

// --- switch: a 40 x 20 mask centred at (128, 128) ---

class SwitchScene : public ValueControls {
protected:
    void SetUp() override {
        ValueControls::SetUp();
        control = ControlSwitch::create(
            Sprite::create(solidImage(kWhite, 40, 20)), Sprite::create(solidImage(kGreen, 40, 20)),
            Sprite::create(solidImage(kRed, 40, 20)), Sprite::create(solidImage(kBlue, 20, 20)));
        ASSERT_NE(control, nullptr);
        control->setPosition(Vec2(128, 128));
        scene->addChild(control);
        listen(control);
    }
    // Runs from 0 when on to -30 when off; values outside that range are held at its ends.
    float slider() const { return control->getSwitchSprite()->getSliderXPosition(); }

    ControlSwitch* control = nullptr;
};

TEST_F(SwitchScene, TapTogglesWithASlide) {
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(slider(), 0.0f);
    tap(128, 128);
    // State and event change at the touch itself, while the sprite only starts to slide in the
    // frames after it.
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(changes(), 1);
    frames(1);
    // Six frames are about 0.09 s of the 0.2 s slide, so the position has to lie strictly between
    // the ends; eight more make about 0.22 s.
    frames(6);
    EXPECT_GT(slider(), -30.0f);
    EXPECT_LT(slider(), 0.0f);
    frames(8); // past 0.2 s
    EXPECT_EQ(slider(), control->getSwitchSprite()->getOffPosition());
    EXPECT_EQ(control->getSwitchSprite()->getOffPosition(), -30.0f);
}

TEST_F(SwitchScene, DragsDecideByTheReleasePoint) {
    press(140, 128);
    move(100, 128);
    // The finger moved 40 points to the left, but the slider stops at its off position.
    EXPECT_EQ(slider(), -30.0f);
    // The centre at x 128 divides the sides: 127 is off, and the release at exactly 128 further
    // down counts as on.
    release(127, 128);
    EXPECT_FALSE(control->isOn());
    press(110, 128);
    move(129, 128);
    release(128, 128);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(changes(), 2);
}

TEST_F(SwitchScene, SetOnAlwaysSendsAndCancelSnapsBackQuietly) {
    // The switch is on already, yet the event is sent. Moving the slider directly, as below, sends
    // none.
    control->setOn(true);
    EXPECT_EQ(changes(), 1);
    control->getSwitchSprite()->setSliderXPosition(-500);
    EXPECT_EQ(slider(), -30.0f);
    control->getSwitchSprite()->setSliderXPosition(500);
    EXPECT_EQ(slider(), 0.0f);
    press(140, 128);
    move(110, 128);
    // The drag had pulled the slider away from the on position; the cancel puts it back at once,
    // without a frame in between.
    cancel(110, 128);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(slider(), 0.0f);
    EXPECT_EQ(changes(), 1);
}

TEST_F(SwitchScene, RemovedWhileSlidingStopsItsTween) {
    tap(128, 128);
    // Two frames into a 0.2 s slide, so the tween is still running when the control is removed.
    frames(2);
    control->removeFromParent();
    frames(20);
}

TEST_F(SwitchScene, DisabledIsDimAndRefusesTouches) {
    control->setEnabled(false);
    EXPECT_EQ(control->getSwitchSprite()->getOpacity(), 128);
    // Disabling shows in the opacity alone: the state stays NORMAL.
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    tap(128, 128);
    EXPECT_TRUE(control->isOn());
}

TEST_F(SwitchScene, TheMaskShowsTheOnSideAndThumb) {
    frames(1);
    // On: green fills the mask, the thumb sits at the right end; outside the mask nothing.
    EXPECT_EQ(context.readPixel(112, 128), kGreen);
    EXPECT_EQ(context.readPixel(145, 128), kBlue);
    EXPECT_EQ(context.readPixel(150, 128), kBackground);
    // Unlike the tap, this call does not slide: after one frame the thumb has left x 140 and the
    // red side shows there.
    control->setOn(false);
    frames(1);
    EXPECT_EQ(context.readPixel(140, 128), kRed);
    EXPECT_EQ(context.readPixel(170, 128), kBackground);
}

// --- potentiometer: a 100 x 100 track centred at (128, 128) ---

class KnobScene : public ValueControls {
protected:
    void SetUp() override {
        ValueControls::SetUp();
        knob = ControlPotentiometer::create(solidImage(kBlue, 100, 100).c_str(),
                                            solidImage(kGreen, 100, 100).c_str(),
                                            solidImage(kRed, 10, 10).c_str());
        ASSERT_NE(knob, nullptr);
        knob->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Makes the position mean the centre, so the track covers 78 to 178 on both axes.
        knob->ignoreAnchorPointForPosition(false);
        knob->setPosition(Vec2(128, 128));
        knob->getProgressTimer()->setPosition(Vec2(50, 50));
        knob->getThumbSprite()->setPosition(Vec2(50, 50));
        scene->addChild(knob);
        listen(knob);
    }
    // A point at `degrees` clockwise from up, 30 points from the centre.
    enum Phase { DOWN, MOVE, UP, CANCEL };
    void at(float degrees, Phase phase) {
        // Sine gives x and cosine gives y, so 0 degrees is (128, 158), straight up, and 90 degrees
        // is (158, 128), to the right.
        const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
        const float x = 128 + 30 * std::sin(radians);
        const float y = 128 + 30 * std::cos(radians);
        if (phase == DOWN) press(x, y);
        if (phase == MOVE) move(x, y);
        if (phase == UP) release(x, y);
        if (phase == CANCEL) cancel(x, y);
    }

    ControlPotentiometer* knob = nullptr;
};

TEST_F(KnobScene, AQuarterTurnIsAQuarterOfTheRange) {
    at(0, DOWN);
    EXPECT_TRUE(knob->isSelected());
    // Turns in small steps, as a finger would; the value adds up the angle between one touch and
    // the next, and 90 of 360 degrees make 0.25.
    for (float d = 10; d <= 90; d += 10) at(d, MOVE);
    EXPECT_NEAR(knob->getValue(), 0.25f, 1e-3);
    EXPECT_NEAR(knob->getProgressTimer()->getPercentage(), 25.0f, 0.1f);
    EXPECT_NEAR(knob->getThumbSprite()->getRotation(), 90.0f, 0.5f);
    at(90, UP);
    EXPECT_FALSE(knob->isSelected());
}

TEST_F(KnobScene, CrossingStraightDownCountsTheShortWay) {
    knob->setValue(0.4f);
    // The press does not set the value: 170 degrees would be about 0.47 of the range, yet the move
    // counts on from 0.4.
    at(170, DOWN);
    // From 170 to 190 degrees is 20 degrees forward and not 340 back, so the value grows by 20 /
    // 360, or about 0.056.
    at(190, MOVE);
    EXPECT_NEAR(knob->getValue(), 0.4f + 20.0f / 360.0f, 1e-3);
    at(190, UP);
}

TEST_F(KnobScene, RangeSettersKeepTheValueInside) {
    knob->setValue(0.3f);
    const int before = changes();
    // The value 0.3 is now below the range, so it is raised to the new minimum and one event is
    // sent.
    knob->setMinimumValue(0.5f);
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(changes(), before + 1);
    // The new maximum is below the minimum of 0.5, so the minimum is pushed down to 0.2 - 1 = -0.8
    // and the value drops to 0.2.
    knob->setMaximumValue(0.2f);
    EXPECT_NEAR(knob->getMinimumValue(), -0.8f, 1e-6);
    EXPECT_EQ(knob->getValue(), 0.2f);
}

TEST_F(KnobScene, OutsideTheCircleIsRefusedAndCancelDeselects) {
    // Inside the 100 x 100 square but about 69 points from the centre, beyond the circle's radius
    // of 50.
    press(128 + 49, 128 + 49);
    EXPECT_FALSE(knob->isSelected());
    release(128 + 49, 128 + 49);
    at(0, DOWN);
    const int before = changes();
    at(0, CANCEL);
    EXPECT_FALSE(knob->isSelected());
    EXPECT_EQ(knob->getThumbSprite()->getColor(), Color3B::WHITE);
    EXPECT_EQ(changes(), before);
}

} // namespace
} // namespace kite::test
