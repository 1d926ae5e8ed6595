/*
 * Checks labels drawn with a system font, from the state they report to the pixels they leave in
 * the frame. The fixture skips its tests when the sans font file is absent, and its helper builds
 * labels anchored at the bottom left. Most tests change a setting, force a rebuild through
 * updateContent, render or a size query, and then read the text sprite, shadow sprite or font
 * definition that the rebuild produced. CountingLabel serves the one test that needs to know how
 * often a visit rebuilds.
 */
#include "2d/sprites/Sprite.h"
#include "platform/FontTable.h"
#include "renderer/Texture2D.h"

#include "2d/text/LabelTestSupport.h"

#include <string>

namespace kite {
namespace {

using test::kLabelSansFont;

// Counts rebuilds.
class CountingLabel : public Label {
public:
    // Visits reach this override through the virtual call, so rebuilds started by render are
    // counted as well as direct calls.
    void updateContent() override {
        ++rebuilds;
        Label::updateContent();
    }
    int rebuilds = 0;
};

class LabelSystemFontTest : public test::LabelTest {
protected:
    // The base set-up runs before the skip, so the fixture is complete when it is torn down. A
    // skip raised here also keeps the test body from running.
    void SetUp() override {
        test::LabelTest::SetUp();
        if (!std::filesystem::exists(kLabelSansFont)) GTEST_SKIP() << "font not installed";
    }

    // With the anchor at the bottom left, a label's position is the lower left corner of its text,
    // which keeps the text inside the frame at small coordinates.
    Label* systemLabel(const std::string& text, float size = 20) {
        Label* label = keep(Label::createWithSystemFont(text, "DejaVu Sans", size));
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        return label;
    }
};

TEST_F(LabelSystemFontTest, TextIsOneTextureShownByAChildSprite) {
    Label* label = systemLabel("Hi");
    label->setPosition(4, 4);
    const Size size = label->getContentSize();
    Sprite* sprite = label->getTextSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(size, sprite->getContentSize());
    EXPECT_GT(size.width, 10);
    EXPECT_EQ(label->getLabelKind(), LabelKind::SYSTEM_FONT);
    EXPECT_EQ(label->getLineHeight(), 0);

    render(label);
    // The thresholds leave out the dim, partly covered pixels at the edges of the glyphs.
    auto lit = [](uint8_t r, uint8_t g, uint8_t b, uint8_t) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(countPixels(lit), 20);

    label->setTextColor(Color4B(255, 0, 0, 255));
    render(label);
    // Red text has almost no green or blue, so a single pixel passing here would be left over from
    // the white text.
    EXPECT_EQ(countPixels(lit), 0);
    auto red = [](uint8_t r, uint8_t g, uint8_t b, uint8_t) { return r > 200 && g < 40 && b < 40; };
    EXPECT_GT(countPixels(red), 20);
}

TEST_F(LabelSystemFontTest, SystemFontChangeTurnsAnAtlasLabelIntoASystemFontLabel) {
    Label* label = keep(Label::createWithTTF("ab", kLabelSansFont, 12));
    ASSERT_NE(label, nullptr);
    label->updateContent();
    EXPECT_EQ(label->getLabelKind(), LabelKind::TTF);

    label->setSystemFontSize(24);
    // Called for its effect, not its result: the size query rebuilds the changed label, and only
    // then are the kind, atlas and text sprite up to date.
    label->getContentSize();
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getLabelKind(), LabelKind::SYSTEM_FONT);
    ASSERT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getLetter(0), nullptr);
}

TEST_F(LabelSystemFontTest, TranslucentTextColourRendersTheTextureAtEveryVisit) {
    auto* label = new CountingLabel();
    keep(label);
    // Gives back the reference that came with new. It must follow keep, whose own reference then
    // holds the label.
    label->release();
    label->setSystemFontName("DejaVu Sans");
    label->setString("Hi");
    render(label);
    render(label);
    // Opaque text is built at the first visit and reused at the second.
    EXPECT_EQ(label->rebuilds, 1);

    label->setTextColor(Color4B(255, 255, 255, 128));
    render(label);
    render(label);
    // Two visits with alpha 128 add two rebuilds to the first one, 1 + 2 = 3.
    EXPECT_EQ(label->rebuilds, 3);
}

TEST_F(LabelSystemFontTest, ShadowSpriteSitsAtTheOffsetBehindTheText) {
    Label* label = systemLabel("Hi");
    label->enableShadow(Color4B(0, 0, 255, 128), Size(2, -2));
    render(label);
    Sprite* shadow = label->getShadowSprite();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getPosition(), Vec2(2, -2));
    EXPECT_EQ(shadow->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(shadow->getOpacity(), 128);

    label->disableEffect();
    EXPECT_EQ(label->getShadowSprite(), nullptr);
    EXPECT_FALSE(label->isShadowEnabled());
}

TEST_F(LabelSystemFontTest, OutlineBecomesTheStrokeAndDisablingKeepsTheFont) {
    Label* label = systemLabel("Hi", 18);
    label->enableOutline(Color4B(0, 255, 0, 255), 2);
    label->updateContent();
    EXPECT_TRUE(label->getFontDefinition()._stroke._strokeEnabled);
    EXPECT_EQ(label->getFontDefinition()._stroke._strokeSize, 2);
    EXPECT_EQ(label->getFontDefinition()._stroke._strokeColor, Color3B(0, 255, 0));

    label->disableEffect();
    label->updateContent();
    EXPECT_FALSE(label->getFontDefinition()._stroke._strokeEnabled);
    EXPECT_EQ(label->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(label->getSystemFontSize(), 18);
}

TEST_F(LabelSystemFontTest, FontDefinitionIsUsedAsGivenAndItsShadowBecomesTheLabels) {
    Label* label = systemLabel("Hi");
    FontDefinition definition;
    definition._fontName = "DejaVu Sans";
    definition._fontSize = 30;
    definition._shadow._shadowEnabled = true;
    definition._shadow._shadowOffset = Size(3, -3);
    definition._shadow._shadowOpacity = 0.5f;
    label->setFontDefinition(definition);
    // The label takes the shadow over as its own and switches it off in the stored definition.
    EXPECT_FALSE(label->getFontDefinition()._shadow._shadowEnabled);
    EXPECT_TRUE(label->isShadowEnabled());
    // 0.5 of 255 is 127.5, cut to the whole number 127, so the opacity read back is slightly under
    // one half.
    EXPECT_EQ(label->getShadowOpacity(), 127 / 255.0f);

    label->setString("Hi!");
    label->updateContent();
    // The rebuild for the new text keeps the definition's size 30 and does not return to the 20
    // given at creation.
    EXPECT_EQ(label->getFontDefinition()._fontSize, 30);
}

// Chinese text in a Latin font: the characters come from the fallback family, as wide as
// that family sets them, and show.
TEST_F(LabelSystemFontTest, CharactersTheFontLacksShowFromTheFallbackFamily) {
    if (platform::FontTable::fallbackFontFiles().empty()) GTEST_SKIP() << "no fallback font installed";
    const std::string hint = "\xE6\x8F\x90\xE7\xA4\xBA"; // two Chinese characters
    Label* label = keep(Label::createWithSystemFont(hint, "Arial", 20));
    Label* fallback = keep(Label::createWithSystemFont(hint, "Droid Sans Fallback", 20));
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(4, 4);
    // Two characters at size 20 must take at least 18 each. The equal width in the next check
    // shows that both labels were set from the same family.
    EXPECT_GE(label->getContentSize().width, 36);
    EXPECT_EQ(label->getContentSize().width, fallback->getContentSize().width);

    render(label);
    auto lit = [](uint8_t r, uint8_t g, uint8_t b, uint8_t) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(countPixels(lit), 40);
}

} // namespace
} // namespace kite
