/*
 * Checks a push button's size, its per-state looks, its zoom and the events it sends for touches.
 * The fixture puts a button with a text title and a blue background at the scene's centre and
 * registers a recorder for nine event bits. Tests then send touches, run frames where an action
 * needs time, and compare the recorded bits in order. The scene holds the button, so taking it out
 * of the scene without another reference destroys it.
 */
#include "ExtensionFixture.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/text/Label.h"
#include "extension/ControlButton.h"

namespace kite::test {
namespace {

using extension::ControlButton;
using extension::Scale9Sprite;
using ControlEvent = extension::Control::EventType;
using State = extension::Control::State;

class ButtonScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        title = Label::createWithSystemFont("Go", "Arial", 20);
        background = Scale9Sprite::create(solidImage(kBlue, 16, 16));
        ASSERT_NE(background, nullptr);
        button = ControlButton::create(title, background);
        ASSERT_NE(button, nullptr);
        button->setPosition(Vec2(128, 128));
        scene->addChild(button);
        recorder = new EventRecorder();
        button->addTargetWithActionForControlEvents(recorder, recordHandler(),
                                                    static_cast<ControlEvent>((1 << 9) - 1));
    }
    void TearDown() override {
        // Gives up the reference that new gave the fixture.
        recorder->release();
        ExtensionScene::TearDown();
    }

    Label* title = nullptr;
    Scale9Sprite* background = nullptr;
    ControlButton* button = nullptr;
    EventRecorder* recorder = nullptr;
};

// Margins count on both sides: 2 * 8 = 16 points are added to the title's width and 2 * 2 = 4 to
// its height. A 30 x 24 title would give a 46 x 28 button. With a preferred size no margin is
// added, so the zero height becomes the bare title height.
TEST_F(ButtonScene, SizesItselfAroundTheTitleWithMargins) {
    EXPECT_EQ(button->getHorizontalOrigin(), 8);
    EXPECT_EQ(button->getVerticalMargin(), 2);
    EXPECT_TRUE(button->getZoomOnTouchDown());
    EXPECT_FLOAT_EQ(button->getScaleRatio(), 1.1f);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    const Size titleSize = title->getContentSize();
    ASSERT_GT(titleSize.width, 0);
    EXPECT_EQ(background->getContentSize(), Size(titleSize.width + 16, titleSize.height + 4));
    EXPECT_EQ(button->getContentSize(), Size(titleSize.width + 16, titleSize.height + 4));

    // A preferred size turns adjusting off; a zero part takes the title's.
    button->setPreferredSize(Size(100, 0));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(background->getContentSize(), Size(100, titleSize.height));
}

TEST_F(ButtonScene, StatesFallBackToNormal) {
    button->setTitleForState("Held", State::HIGHLIGHTED);
    button->setTitleColorForState(Color3B(1, 2, 3), State::DISABLED);
    EXPECT_EQ(button->getTitleForState(State::HIGHLIGHTED), "Held");
    // An empty title counts as none set, so the lookup falls back to the normal state's title.
    button->setTitleForState("", State::HIGHLIGHTED);
    EXPECT_EQ(button->getTitleForState(State::HIGHLIGHTED), "Go");
    // The colour set for DISABLED has no effect until the button enters that state.
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B::WHITE);
    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B(1, 2, 3));
    EXPECT_EQ(button->getTitleTTFSizeForState(State::NORMAL), 20.0f);
    EXPECT_EQ(button->getBackgroundSpriteForState(State::DISABLED), background);
}

TEST_F(ButtonScene, ZoomsWhilePressedOverFrames) {
    press(128, 128);
    EXPECT_EQ(recorder->events, (std::vector<int>{1}));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getState(), State::HIGHLIGHTED);
    ASSERT_NE(button->getActionByTag(ControlButton::kZoomActionTag), nullptr);
    frames(1); // the action starts
    // Three frames would not do: 3/64 s is about 0.047 s.
    frames(4); // 4/64 s > 0.05 s
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    release(128, 128);
    // One frame starts the action back to normal size and four run it, as on the way up.
    frames(5);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(recorder->events, (std::vector<int>{1, 32}));
}

TEST_F(ButtonScene, DragOutAndBackSendsExitEnterAndUpOutside) {
    // A full width from the centre is half a width past the edge, and still outside if the button
    // is zoomed to 1.1, when its edge lies 0.55 widths out.
    const float outside = 128 + button->getContentSize().width;
    press(128, 128);
    move(130, 128);
    move(outside, 128);
    move(outside + 5, 128);
    move(128, 128);
    move(outside, 128);
    release(outside, 128);
    // In order: down, drag inside, exit, drag outside, enter, exit, up outside. Crossing the edge
    // sends only the exit or enter event, not a drag event as well.
    EXPECT_EQ(recorder->events, (std::vector<int>{1, 2, 16, 4, 8, 16, 64}));
    EXPECT_FALSE(button->isPushed());
}

TEST_F(ButtonScene, DisabledOrHiddenButtonsClaimNothing) {
    button->setEnabled(false);
    tap(128, 128);
    // Enabled again so that only the hidden parent can stop the second tap.
    button->setEnabled(true);
    auto* parent = Node::create();
    scene->addChild(parent);
    // The scene's reference goes with removeFromParent, so this one carries the button over to its
    // new parent.
    button->retain();
    button->removeFromParent();
    parent->addChild(button);
    button->release();
    parent->setVisible(false);
    tap(128, 128);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ButtonScene, CancelSendsTouchCancel) {
    press(128, 128);
    cancel(128, 128);
    EXPECT_EQ(recorder->events, (std::vector<int>{1, 128}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonScene, RemovedMidTouchHearsNoMore) {
    press(128, 128);
    // The pointer must not be used from here on; only the touches go on.
    button->removeFromParent(); // the last reference: the button goes
    move(130, 128);
    release(130, 128);
    frames(2);
    EXPECT_EQ(recorder->events, (std::vector<int>{1}));
}

TEST_F(ButtonScene, DrawsItsBackground) {
    const Rgba centre = drawnPixel(128, 128);
    // The title is white text; its box's left margin shows the blue background.
    const int left = static_cast<int>(128 - button->getContentSize().width / 2) + 3;
    EXPECT_EQ(context.readPixel(left, 128), kBlue);
    (void)centre;
    EXPECT_EQ(context.readPixel(4, 4), kBackground);
}

} // namespace
} // namespace kite::test
