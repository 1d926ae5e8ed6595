/*
 * Checks text and picture widgets against the renderer inside them: its size, font and scale and,
 * for the atlas and the image, the pixels drawn. Touches and drawing need the widget added to the
 * running scene, while sizes and strings can be read without that. A widget placed at (32, 32) has
 * its centre there, which is where the pixel positions come from.
 */
#include "WidgetsFixture.h"

#include "2d/text/Label.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using ui::ImageView;
using ui::Text;
using ui::TextAtlas;
using ui::TextBMFont;

class TextWidgetsTest : public WidgetsScene {};

TEST_F(TextWidgetsTest, TextIsAsLargeAsItsLabelAndTellsTheFontKind) {
    Text* text = Text::create("Hi", "NoSuchFont", 20);
    ASSERT_NE(text, nullptr);
    scene->addChild(text);
    auto* label = static_cast<Label*>(text->getVirtualRenderer());
    EXPECT_EQ(text->getContentSize(), label->getContentSize());
    EXPECT_GT(text->getContentSize().width, 0);
    EXPECT_EQ(text->getType(), 0);
    EXPECT_EQ(text->getDescription(), "Label");
    // A font file instead of a font name turns the type from 0 to 1. The label fetched above stays
    // the renderer, and the size of 20 given at creation carries over into its TTF settings.
    text->setFontName(fontFile());
    EXPECT_EQ(text->getType(), 1);
    EXPECT_EQ(label->getTTFConfig().fontSize, 20);
    EXPECT_EQ(text->getContentSize(), label->getContentSize());
}

TEST_F(TextWidgetsTest, StoredFontReachesTheLabelOnlyThroughSetters) {
    Text* text = Text::create();
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_EQ(text->getFontSize(), 10);
    auto* label = static_cast<Label*>(text->getVirtualRenderer());
    // The name and size above are defaults stored in the widget; create() without arguments does
    // not hand the name on to the label.
    EXPECT_NE(label->getSystemFontName(), "Thonburi");
}

TEST_F(TextWidgetsTest, TextAreaSizeIsCutToWholePoints) {
    Text* text = Text::create("abc", "NoSuchFont", 12);
    text->setTextAreaSize(Size(100.7f, 50.2f));
    EXPECT_EQ(text->getTextAreaSize(), Size(100, 50));
}

TEST_F(TextWidgetsTest, TouchScaleChangeAddsHalfWhilePressed) {
    Text* text = Text::create("WWWW", "NoSuchFont", 20);
    text->setTouchScaleChangeEnabled(true);
    text->setTouchEnabled(true);
    text->setPosition(Vec2(32, 32));
    scene->addChild(text);
    stepper.step();
    Node* label = text->getVirtualRenderer();
    press(32, 32);
    // Pressing adds 0.5 to the resting scale of 1, and the release takes it away again.
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 1.5f);
    release(32, 32);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
}

TEST_F(TextWidgetsTest, FlippingMirrorsOnlyText) {
    Text* text = Text::create("ab", "NoSuchFont", 12);
    text->setFlippedX(true);
    EXPECT_FLOAT_EQ(text->getVirtualRenderer()->getScaleX(), -1.0f);
    TextAtlas* atlas = TextAtlas::create();
    atlas->setFlippedX(true);
    EXPECT_FLOAT_EQ(atlas->getVirtualRenderer()->getScaleX(), 1.0f);
}

TEST_F(TextWidgetsTest, BitmapFontTextKeepsAStringGivenBeforeTheFontFile) {
    TextBMFont* text = TextBMFont::create();
    text->setString("later");
    EXPECT_EQ(text->getString(), "later");
    EXPECT_EQ(text->getContentSize(), Size::ZERO);
    text->setFntFile("");
    EXPECT_EQ(text->getDescription(), "TextBMFont");
}

TEST_F(TextWidgetsTest, AtlasTextTakesItsCellsFromTheImage) {
    // Four 8 x 8 cells from "0": "12" is two cells wide.
    TextAtlas* atlas = TextAtlas::create("12", solidImage(kRed, 32, 8), 8, 8, "0");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(16, 8));
    EXPECT_EQ(atlas->getString(), "12");
    atlas->setPosition(Vec2(32, 32));
    scene->addChild(atlas);
    // Two cells of 8 points centred on 32 cover x from 24 to 40, so 30 falls on the text and 20
    // beside it.
    EXPECT_EQ(drawnPixel(30, 32), kRed);
    EXPECT_EQ(pixel(20, 32), kBlack);
}

TEST_F(TextWidgetsTest, ImageViewTakesThePictureSizeOrStretchesIt) {
    ImageView* image = ImageView::create(solidImage(kGreen, 10, 6));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(10, 6));
    image->setPosition(Vec2(32, 32));
    scene->addChild(image);
    EXPECT_EQ(drawnPixel(32, 32), kGreen);
    EXPECT_EQ(pixel(40, 32), kBlack);
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(30, 12));
    // Stretched from 10 x 6 to 30 x 12, the picture covers 17..47 by 26..38, so (45, 37) is now
    // inside and the x scale is 30 / 10 = 3.
    EXPECT_EQ(drawnPixel(45, 37), kGreen);
    EXPECT_FLOAT_EQ(image->getVirtualRenderer()->getScaleX(), 3.0f);
    image->setCapInsets(Rect(1, 1, 8, 4));
    image->setScale9Enabled(true);
    image->ignoreContentAdaptWithSize(true);
    // With scale-9 on, the request to follow the picture's size is refused and 30 x 12 stays.
    // Turning scale-9 off does not bring the request back.
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(image->getContentSize(), Size(30, 12));
    EXPECT_EQ(drawnPixel(45, 37), kGreen);
    image->setScale9Enabled(false);
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
}

} // namespace
} // namespace kite::test
