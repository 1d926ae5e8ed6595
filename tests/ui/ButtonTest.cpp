/*
 * Drives a button through simulated touches and checks both the state it reports and the pixels it
 * draws. Each test puts a button made from solid-colour pictures into the fixture's scene, presses
 * and releases at scene coordinates, and reads the scale, colour or visibility of the button's
 * renderers. Time passes only through the stepper, so anything fitted or animated needs a step
 * before it is checked. The later tests cover nine-slice mode, the title's font settings, empty
 * and missing pictures, the disabled look and cloning.
 */
#include "WidgetsFixture.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/text/Label.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using ui::Button;

// A button of 20 x 10 points centred at (32, 32): it covers 22..42 x 27..37.
class ButtonTest : public WidgetsScene {
protected:
    // The frame run at the end lets the button finish its sizing, so tests start from a settled
    // layout. The scene holds the button, which keeps the raw pointer usable for the whole test.
    Button* addButton(const std::string& normal, const std::string& pressed = "") {
        Button* button = Button::create(normal, pressed);
        scene->addChild(button);
        button->setPosition(Vec2(32, 32));
        stepper.step();
        return button;
    }
};

// With no pressed picture the button has nothing to swap in, so the normal picture itself grows at
// once on a press and returns to 1.0 on release, without any frame being stepped.
TEST_F(ButtonTest, TakesTheNormalPictureSizeAndZoomsWithoutAPressedPicture) {
    Button* button = addButton(solidImage(kRed, 20, 10));
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    EXPECT_EQ(button->getVirtualRendererSize(), Size(20, 10));
    EXPECT_EQ(drawnPixel(32, 32), kRed);

    press(32, 32);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleY(), 1.1f);
    // 10% larger: 22 x 11 points, so the column left of the picture is covered now.
    EXPECT_EQ(drawnPixel(21, 32), kRed);
    release(32, 32);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1.0f);
    EXPECT_EQ(drawnPixel(21, 32), kBlack);
}

TEST_F(ButtonTest, PressedPictureShowsWhilePressedAndZoomsBy005Seconds) {
    Button* button = addButton(solidImage(kRed, 20, 10), solidImage(kGreen, 20, 10));
    // Without this flag the pressed picture would have no zoom to run; the test needs it to see a
    // scale that changes over time.
    button->setPressedActionEnabled(true);
    press(32, 32);
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    // The hidden normal picture jumps, the pressed one zooms.
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScaleX(), 1.0f);
    // Six steps of 0.01 s make 0.06 s, just past the 0.05 s zoom, so the scale has reached its end
    // value whatever the rounding of the steps.
    stepper.steps(6, 0.01f);
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScaleX(), 1.1f);
    EXPECT_EQ(pixel(32, 32), kGreen);

    release(32, 32);
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    // Release swaps the pictures at once, but the normal one reappears at the 1.1 it jumped to
    // during the press and needs the next six steps to shrink back.
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1.1f);
    stepper.steps(6, 0.01f);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1.0f);
    EXPECT_EQ(pixel(32, 32), kRed);
}

// The press adds 0.1 to the fitted scale and does not multiply it. A 10 x 5 picture in a 20 x 10
// button is fitted at 2.0, so pressed it has 2.1, where a factor of 1.1 would give 2.2.
TEST_F(ButtonTest, PressedScaleAddsATenthToTheFittedScale) {
    Button* button = addButton(solidImage(kRed, 10, 5));
    // A size set by hand counts only once the button stops taking its size from the picture.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(20, 10));
    stepper.step(); // fitted at 2 x 2
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 2.0f);
    press(32, 32);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 2.1f);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleY(), 2.1f);
    release(32, 32);
}

TEST_F(ButtonTest, NineSliceWithoutPressedPictureTurnsGreyAndBack) {
    // The picture is white so that the drawn pixel equals the renderer's tint: 255 tinted with 166
    // gives 166.
    Button* button = addButton(solidImage(kWhite, 12, 12));
    button->setScale9Enabled(true);
    button->setContentSize(Size(20, 10));
    EXPECT_EQ(drawnPixel(32, 32), kWhite);

    press(32, 32);
    EXPECT_EQ(button->getNormalRenderer()->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(drawnPixel(32, 32), (Rgba{166, 166, 166, 255}));
    // The colour comes back as the button's, even when it changed meanwhile.
    button->setColor(Color3B(255, 255, 0));
    // The new colour was set while the button was pressed. Release must therefore read the
    // button's present colour; a colour saved at the press would bring back white.
    release(32, 32);
    EXPECT_EQ(button->getNormalRenderer()->getColor(), Color3B(255, 255, 0));
    EXPECT_EQ(drawnPixel(32, 32), (Rgba{255, 255, 0, 255}));
}

// Nine-slice mode implies a size of its own: switching it on clears the ignore flag, a request to
// set the flag is refused while it lasts, and switching it off gives back the earlier value of
// true.
TEST_F(ButtonTest, NineSliceHasASizeOfItsOwnUntilSwitchedOff) {
    Button* button = addButton(solidImage(kRed, 20, 10));
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    EXPECT_NE(dynamic_cast<extension::Scale9Sprite*>(button->getNormalRenderer()), nullptr);
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
}

TEST_F(ButtonTest, TitleFontSettersReachTheLabelOnlyWhenCalled) {
    Button* button = addButton(solidImage(kRed, 20, 10));
    EXPECT_EQ(button->getTitleFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 10.0f);
    // The getters above answer with the button's defaults, which have not been passed to the
    // label. Copying them there on creation would change how an untouched title is drawn.
    EXPECT_NE(button->getTitleRenderer()->getSystemFontName(), "Thonburi");

    button->setTitleFontSize(12.7f);
    // The button keeps whole points, so 12.7 reads back as 12, while the label receives the exact
    // 12.7.
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 12.0f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getSystemFontSize(), 12.7f);

    // A name that is a font file selects kind 1 and goes into the TTF configuration, with the
    // stored size of 12 and not 12.7. A name without a file falls back to kind 0, a system font.
    button->setTitleFontName(fontFile());
    EXPECT_EQ(button->getTitleFontKind(), 1);
    EXPECT_EQ(button->getTitleRenderer()->getTTFConfig().fontFilePath, fontFile());
    EXPECT_EQ(button->getTitleRenderer()->getTTFConfig().fontSize, 12);
    button->setTitleFontName("NoSuchFont");
    EXPECT_EQ(button->getTitleFontKind(), 0);
    EXPECT_EQ(button->getTitleRenderer()->getSystemFontName(), "NoSuchFont");
}

TEST_F(ButtonTest, EmptyNameKeepsThePictureAndZeroSizedPictureStaysAtScaleOne) {
    Button* button = addButton(solidImage(kRed, 20, 10));
    button->loadTextureNormal("");
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    EXPECT_EQ(drawnPixel(32, 32), kRed);

    // Fitting a picture of zero size into 30 x 30 would divide by zero, so the scale has to stay
    // at 1.
    Button* empty = Button::create();
    scene->addChild(empty);
    empty->ignoreContentAdaptWithSize(false);
    empty->setContentSize(Size(30, 30));
    stepper.step();
    EXPECT_FLOAT_EQ(empty->getNormalRenderer()->getScaleX(), 1.0f);
    EXPECT_EQ(empty->getNormalRenderer()->getPosition(), Vec2::ZERO);
}

TEST_F(ButtonTest, DisabledButtonShowsItsDisabledPicture) {
    Button* button = Button::create(solidImage(kRed, 20, 10), "", solidImage(kBlue, 20, 10));
    scene->addChild(button);
    button->setPosition(Vec2(32, 32));
    button->setBright(false);
    // The virtual renderer follows the state: once the button is not bright, it is the disabled
    // picture that stands for the button.
    EXPECT_EQ(button->getVirtualRenderer(), button->getDisabledRenderer());
    EXPECT_EQ(drawnPixel(32, 32), kBlue);
}

TEST_F(ButtonTest, CloneOfANineSliceButtonKeepsInsetsTitleAndFlags) {
    Button* button = addButton(solidImage(kRed, 12, 12), solidImage(kGreen, 12, 12));
    button->setScale9Enabled(true);
    // One call sets the insets of all three pictures. The disabled one has no picture here, yet
    // its insets must reach the clone too.
    button->setCapInsets(Rect(2, 2, 8, 8));
    button->setTitleText("ok");
    button->setTitleFontSize(14);
    button->setTitleColor(Color3B(1, 2, 3));
    button->setPressedActionEnabled(true);

    auto* clone = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isScale9Enabled());
    EXPECT_EQ(clone->getCapInsetsNormalRenderer(), Rect(2, 2, 8, 8));
    EXPECT_EQ(clone->getCapInsetsPressedRenderer(), Rect(2, 2, 8, 8));
    EXPECT_EQ(clone->getCapInsetsDisabledRenderer(), Rect(2, 2, 8, 8));
    EXPECT_EQ(clone->getTitleText(), "ok");
    EXPECT_FLOAT_EQ(clone->getTitleFontSize(), 14.0f);
    EXPECT_EQ(clone->getTitleColor(), Color3B(1, 2, 3));
    EXPECT_TRUE(clone->isPressedActionEnabled());
    EXPECT_EQ(clone->getDescription(), "Button");
}

} // namespace
} // namespace kite::test
