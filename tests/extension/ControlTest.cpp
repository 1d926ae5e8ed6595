/*
 * Checks the base control: registering targets for event bits, sending events, enabled state,
 * touch bounds and visibility, followed by its colour and rectangle helpers. A registration mask
 * is split into one list per event bit, and sending walks the list of each bit that is set.
 * Several tests change or destroy the control or its targets around a dispatch, because the lists
 * must cope with that. The recorder keeps events and senders in the order of the calls, which
 * makes the dispatch order visible.
 */
#include "ExtensionFixture.h"

#include "extension/Control.h"
#include "extension/ControlUtils.h"

#include "2d/sprites/Sprite.h"
#include "base/Touch.h"

#include <cmath>

namespace kite::test {
namespace {

using extension::Control;
using extension::ControlUtils;
using ControlEvent = Control::EventType;

class ControlEvents : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        control = Control::create();
        ASSERT_NE(control, nullptr);
        scene->addChild(control);
        recorder = new EventRecorder();
    }
    void TearDown() override {
        // When creation fails, the ASSERT in SetUp returns before the recorder is made, and
        // googletest still runs TearDown.
        if (recorder) recorder->release();
        ExtensionScene::TearDown();
    }

    Control* control = nullptr;
    EventRecorder* recorder = nullptr;
};

// The order in which bits are combined, for registering or for sending, does not matter: they
// arrive lowest first. The handler gets the single bit being sent, not the whole mask.
TEST_F(ControlEvents, BitsGoInAscendingOrderEachWithItsOwnBit) {
    control->addTargetWithActionForControlEvents(recorder, recordHandler(),
                                                 ControlEvent::VALUE_CHANGED | ControlEvent::TOUCH_DOWN |
                                                     ControlEvent::TOUCH_UP_INSIDE);
    control->sendActionsForControlEvents(ControlEvent::VALUE_CHANGED | ControlEvent::TOUCH_UP_INSIDE |
                                         ControlEvent::TOUCH_DOWN);
    EXPECT_EQ(recorder->events, (std::vector<int>{1, 32, 256}));
    EXPECT_EQ(recorder->senders.front(), control);
    // Bit 9 is no event.
    control->sendActionsForControlEvents(static_cast<ControlEvent>(512));
    EXPECT_EQ(recorder->events.size(), 3u);
}

// Registering the same pair again adds a second entry instead of replacing the first. Removal
// compares target and handler, with a null handler matching the target's entries whatever their
// handler.
TEST_F(ControlEvents, DuplicatesRunTwiceAndRemovalMatchesByTargetAndHandler) {
    auto* other = new EventRecorder();
    control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(recorder, extension::controlHandler(&EventRecorder::onOther),
                                                 ControlEvent::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(other, recordHandler(), ControlEvent::TOUCH_DOWN);
    control->sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    EXPECT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->others.size(), 1u);

    // The target with any handler.
    control->removeTargetWithActionForControlEvents(recorder, nullptr, ControlEvent::TOUCH_DOWN);
    control->sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    EXPECT_EQ(recorder->events.size(), 2u);
    // The other target got one call from each of the two dispatches, so removing the recorder left
    // its entry alone.
    EXPECT_EQ(other->events.size(), 2u);

    // Null and null empty the list whatever the targets.
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, ControlEvent::TOUCH_DOWN);
    control->sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    EXPECT_EQ(other->events.size(), 2u);
    other->release();
}

TEST_F(ControlEvents, AnActionMayChangeTheRegistrationsDuringDispatch) {
    auto* late = new EventRecorder();
    // Runs twice, since the recorder is registered twice. The second run clears the entry added by
    // the first, which leaves the late target registered once.
    recorder->action = [&] {
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, ControlEvent::VALUE_CHANGED);
        control->addTargetWithActionForControlEvents(late, recordHandler(), ControlEvent::VALUE_CHANGED);
    };
    control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::VALUE_CHANGED);
    control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::VALUE_CHANGED);
    control->sendActionsForControlEvents(ControlEvent::VALUE_CHANGED);
    // The dispatch walked the list it started with.
    EXPECT_EQ(recorder->events.size(), 2u);
    EXPECT_TRUE(late->events.empty());
    recorder->action = nullptr;
    control->sendActionsForControlEvents(ControlEvent::VALUE_CHANGED);
    // One call, not two, from the list as the second run left it.
    EXPECT_EQ(late->events.size(), 1u);
    late->release();
}

TEST_F(ControlEvents, ATargetThatDiesFirstIsNotCalled) {
    auto* doomed = new EventRecorder();
    control->addTargetWithActionForControlEvents(doomed, recordHandler(), ControlEvent::TOUCH_DOWN);
    // Drops the only reference, so the target is destroyed while the control still lists it.
    doomed->release();
    control->sendActionsForControlEvents(ControlEvent::TOUCH_DOWN); // under the sanitizers: no use after free
    // The entry stays in the list after its target has died; the dispatch skips it without
    // removing it.
    EXPECT_EQ(control->getInvocationList(ControlEvent::TOUCH_DOWN).size(), 1u);
}

TEST_F(ControlEvents, AControlDestroyedByItsOwnActionFinishesTheDispatch) {
    // With the scene's reference gone, this one keeps the control alive until the action releases
    // it.
    control->retain();
    control->removeFromParent();
    recorder->action = [&] {
        // The action runs twice, and the null check keeps the second run from releasing the
        // control again.
        if (control) control->release();
        control = nullptr;
    };
    // The action clears the member, so the calls below go through a separate pointer.
    auto* kept = control;
    kept->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::TOUCH_DOWN);
    kept->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::TOUCH_DOWN);
    kept->sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    // The second call still comes although the first dropped the test's reference, so a dispatch
    // has to keep its control alive until it ends.
    EXPECT_EQ(recorder->events.size(), 2u);
}

// Disabling sets the state and enabling restores it, but selection is a separate flag that leaves
// the state at NORMAL.
TEST_F(ControlEvents, StateFollowsEnabledAndIgnoresSelection) {
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    control->setSelected(true);
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
}

TEST_F(ControlEvents, PlainControlClaimsNoTouchAndEdgesCountAsInside) {
    control->setContentSize(Size(40, 40));
    control->setPosition(Vec2(10, 10));
    control->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::TOUCH_DOWN);
    tap(20, 20);
    EXPECT_TRUE(recorder->events.empty());

    // The box runs from 10 to 10 + 40 = 50, so this is its exact corner. The control claims no
    // touch, so the bounds check is asked directly.
    press(50, 50);
    EXPECT_TRUE(control->isTouchInside(touches.touch(1)))
        << touches.touch(1)->getLocation().x << "," << touches.touch(1)->getLocation().y << " "
        << control->getBoundingBox().origin.x << "," << control->getBoundingBox().size.width;
    release(50, 50);
    // Half a point past the right edge is already outside.
    press(50.5f, 50);
    EXPECT_FALSE(control->isTouchInside(touches.touch(1)));
    release(50.5f, 50);
}

// A control without a parent counts as having visible ones. Hiding the outer node is enough to
// change the answer, although the direct parent remains visible.
TEST_F(ControlEvents, VisibleParentsLookAtEveryAncestor) {
    auto* outer = Node::create();
    auto* inner = Node::create();
    auto* orphan = Control::create();
    EXPECT_TRUE(orphan->hasVisibleParents());
    outer->addChild(inner);
    inner->addChild(orphan);
    EXPECT_TRUE(orphan->hasVisibleParents());
    outer->setVisible(false);
    EXPECT_FALSE(orphan->hasVisibleParents());
}

// --- utilities ---

struct HsvCase {
    // Components run from 0 to 1; hue is in degrees, with -1 for a colour that has none.
    extension::RGBA rgb;
    double h, s, v;
};

// Black and grey are the cases where the usual formula would divide by zero, hence the NaN check.
// Magenta checks the wrap: with red as the maximum the formula gives -60, which has to come out as
// 300.
TEST(ControlUtils, HsvFromRgb) {
    const HsvCase cases[] = {
        {{1, 0, 0, 1}, 0, 1, 1},  {{0, 0, 1, 1}, 240, 1, 1},        {{1, 0, 1, 1}, 300, 1, 1},
        {{0, 0, 0, 1}, -1, 0, 0}, {{0.5, 0.5, 0.5, 1}, -1, 0, 0.5}, {{0, 1, 0, 1}, 120, 1, 1},
    };
    for (const HsvCase& c : cases) {
        const extension::HSV hsv = ControlUtils::hsvFromRgb(c.rgb);
        EXPECT_FALSE(std::isnan(hsv.h));
        EXPECT_DOUBLE_EQ(hsv.h, c.h) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_DOUBLE_EQ(hsv.s, c.s);
        EXPECT_DOUBLE_EQ(hsv.v, c.v);
    }
}

// A hue of 360 must give the same red as 0. With zero saturation the hue must not matter, even as
// -1 or NaN, and the result is the brightness in all three channels. Alpha comes out as 1.
TEST(ControlUtils, RgbFromHsv) {
    struct Case {
        extension::HSV hsv;
        double r, g, b;
    };
    const Case cases[] = {
        {{360, 1, 1}, 1, 0, 0},
        {{120, 1, 1}, 0, 1, 0},
        {{240, 1, 1}, 0, 0, 1},
        {{-1, 0, 0}, 0, 0, 0},
        {{-1, 0, 0.5}, 0.5, 0.5, 0.5},
        {{120, 0, 1}, 1, 1, 1},
        {{NAN, 0, 0.25}, 0.25, 0.25, 0.25},
    };
    for (const Case& c : cases) {
        const extension::RGBA rgb = ControlUtils::rgbFromHsv(c.hsv);
        EXPECT_DOUBLE_EQ(rgb.r, c.r) << c.hsv.h << "," << c.hsv.s << "," << c.hsv.v;
        EXPECT_DOUBLE_EQ(rgb.g, c.g);
        EXPECT_DOUBLE_EQ(rgb.b, c.b);
        EXPECT_DOUBLE_EQ(rgb.a, 1.0);
    }
}

// An empty rectangle still adds its origin: joined with (10, 10, 5, 5) it stretches the result
// down to (0, 0). In the second case x runs from -5 to 3 and y from -3 to 6, giving a size of 8 x
// 9.
TEST(ControlUtils, RectUnionTakesZeroRectanglesIn) {
    const Rect u = ControlUtils::rectUnion(Rect(0, 0, 0, 0), Rect(10, 10, 5, 5));
    EXPECT_EQ(u, Rect(0, 0, 15, 15));
    EXPECT_EQ(ControlUtils::rectUnion(Rect(-5, 2, 4, 4), Rect(1, -3, 2, 2)), Rect(-5, -3, 8, 9));
}

// An unknown frame gives null and leaves the target without a child.
TEST_F(ControlEvents, AddSpriteToTargetWithoutTheFrameAddsNothing) {
    auto* target = Node::create();
    EXPECT_EQ(ControlUtils::addSpriteToTarget("no-such-frame.png", target, Vec2(1, 2), Vec2(0, 0)), nullptr);
    EXPECT_EQ(target->getChildrenCount(), 0);
}

} // namespace
} // namespace kite::test
