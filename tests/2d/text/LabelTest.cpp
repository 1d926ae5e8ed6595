/*
 * Checks how Label behaves across its font kinds: failed loads, dirty marking, effects, letter
 * sprites, and the batch nodes that hold one font page each. Setters mostly mark the content
 * dirty, and a visit or an explicit updateContent lays the letters out again, so tests rebuild
 * before they read quads. Many use a fixed-cell font, 4 wide and 8 high, which lets quads and
 * pixels be worked out exactly. Tests on TrueType letters skip when the font file is missing. The
 * page tests also depend on who still holds the shared atlases and on whether the label is on
 * stage when the cache is purged.
 */
#include "2d/sprites/Sprite.h"
#include "2d/text/FontAtlasCache.h"
#include "base/AutoreleasePool.h"
#include "platform/PngWriter.h"
#include "renderer/TextureAtlas.h"

#include "2d/text/LabelTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

using test::kLabelSansFont;

class LabelBehaviourTest : public test::LabelTest {};

TEST_F(LabelBehaviourTest, FontsThatCannotBeHadGiveNullOrResetTheLabel) {
    EXPECT_EQ(Label::createWithTTF("a", "/nonexistent/font.ttf", 12), nullptr);
    EXPECT_EQ(Label::createWithTTF(TTFConfig("/nonexistent/font.ttf"), "a"), nullptr);
    EXPECT_EQ(Label::createWithCharMap("/nonexistent/cells.png", 4, 8, ' '), nullptr);
    EXPECT_EQ(Label::createWithBMFont("/nonexistent/font.fnt", "a"), nullptr);

    Label* label = keep(Label::createWithSystemFont("a", "DejaVu Sans", 20));
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableShadow();
    // The failed load does more than leave the old font in place: it resets the label. Size 20
    // becomes 12, red becomes white, the shadow goes, and the label falls back to a system font
    // named Helvetica.
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("/nonexistent/font.ttf", 30)));
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getSystemFontSize(), 12);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(label->getLabelKind(), LabelKind::SYSTEM_FONT);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_EQ(label->getFontAtlas(), nullptr);
}

TEST_F(LabelBehaviourTest, SettersMarkDirtyOnlyOnChangeAndTheVisitRebuilds) {
    Label* label = cellLabel("ab");
    // A new label is dirty, so one visit is needed before the setters can be seen to leave it
    // unchanged.
    render(label);
    EXPECT_FALSE(label->isContentDirty());

    // These repeat the values the label already has, and so must not cost a rebuild.
    label->setString("ab");
    label->setDimensions(0, 0);
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    EXPECT_FALSE(label->isContentDirty());

    label->setString("abc");
    EXPECT_TRUE(label->isContentDirty());
    render(label);
    EXPECT_FALSE(label->isContentDirty());
    // One quad for each of the three letters, laid out by the visit without a call to
    // updateContent.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 3);
}

TEST_F(LabelBehaviourTest, MaxLineWidthOnlyWhileTheLabelHasNoWidth) {
    Label* label = cellLabel("ab");
    // A set width also becomes the maximum line width, so the 10 on the next line is ignored and
    // 30 stays. Once the width is back to 0, the same call takes effect.
    label->setDimensions(30, 0);
    label->setMaxLineWidth(10);
    EXPECT_EQ(label->getMaxLineWidth(), 30u);
    label->setDimensions(0, 0);
    label->setMaxLineWidth(10);
    EXPECT_EQ(label->getMaxLineWidth(), 10u);
}

TEST_F(LabelBehaviourTest, OutlineOfSizeZeroOnlyStoresTheColourAndAnOutlineReconfiguresTheFont) {
    KITE_LABEL_REQUIRE_FONT(kLabelSansFont);
    Label* ttf = ttfLabel("a", 12);
    // Size 0 stores the colour but changes neither the effect nor the font configuration; size 2
    // below changes both.
    ttf->enableOutline(Color4B(255, 0, 0, 255), 0);
    EXPECT_EQ(ttf->getEffectColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(ttf->getLabelEffect(), LabelEffect::NORMAL);
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 0);

    ttf->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 2);
    EXPECT_EQ(ttf->getLabelEffect(), LabelEffect::OUTLINE);
    ttf->disableEffect();
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 0);
    EXPECT_EQ(ttf->getLabelEffect(), LabelEffect::NORMAL);
}

TEST_F(LabelBehaviourTest, BitmapFontLabelTakesOutlineWithoutAFontConfiguration) {
    // 'A' is an 8 x 10 box of a white page, advancing 10; lines are 12 high.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kite-label-bmfont-" + std::to_string(getpid()));
    // The process id in the folder name keeps test runs at the same time from writing over each
    // other's files.
    std::filesystem::create_directories(folder);
    // 16 x 16 pixels of four bytes, all 255, make an opaque white page.
    const std::vector<uint8_t> white(16 * 16 * 4, 255);
    ASSERT_TRUE(platform::writePng((folder / "box.png").string(), white.data(), 16, 16));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the label loads it.
    std::ofstream((folder / "box.fnt").string())
        << "info face=\"Box\" size=10\ncommon lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n"
           "page id=0 file=\"box.png\"\nchars count=1\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";

    Label* label = keep(Label::createWithBMFont((folder / "box.fnt").string(), "AA"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelKind(), LabelKind::BMFONT);
    // Two letters advancing 10 each give a width of 20, and one line gives a height of 12.
    EXPECT_EQ(label->getContentSize(), Size(20, 12));
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    EXPECT_EQ(label->getLabelEffect(), LabelEffect::OUTLINE);
    // The outline effect is recorded, yet no TrueType configuration appears: the path stays empty
    // and the outline size 0.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "");
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    std::filesystem::remove_all(folder);
}

TEST_F(LabelBehaviourTest, DistanceFieldScaleIsHiddenFromTheScaleGetters) {
    KITE_LABEL_REQUIRE_FONT(kLabelSansFont);
    director()->setContentScaleFactor(2.0f);
    Label* label =
        keep(Label::createWithTTF(TTFConfig(kLabelSansFont, 50, GlyphSet::DYNAMIC, nullptr, true), "a"));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontScale(), 2.0f);
    label->setScale(1.0f);
    // After a scale of 1 with a font scale of 2, getScale returns the product 2, while the getters
    // for each axis return the 1 that was set.
    EXPECT_FLOAT_EQ(label->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 1.0f);
}

TEST_F(LabelBehaviourTest, GetLetterGivesOneSpriteThatMovesItsQuad) {
    Label* label = cellLabel("ab");
    // Asked for before any render, the letter is still available. Asking again returns the same
    // sprite, its tag is the letter's index, and an index outside the text gives null.
    Sprite* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->getLetter(1), letter);
    EXPECT_EQ(letter->getTag(), 1);
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);

    render(label);
    // The second cell begins one cell width to the right, at x = 4.
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].bl.vertices, Vec3(4, 0, 0));
    letter->setPosition(letter->getPosition() + Vec2(10, 20));
    render(label);
    // Moving the sprite by (10, 20) moves the quad's corner from (4, 0) to (14, 20) at the next
    // visit. The pixel checks confirm that the letter shows there and has left its old cell.
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].bl.vertices, Vec3(14, 20, 0));
    EXPECT_EQ(pixel(15, 21), test::kWhitePixel);
    EXPECT_EQ(pixel(5, 1), test::kClearPixel);

    // A new text: the letter follows its index.
    label->setString("abc");
    label->updateContent();
    EXPECT_EQ(label->getLetter(1), letter);
    // The new layout discards the manual move. A letter's position is the centre of its cell: 4 +
    // 4 / 2 = 6 across and 8 / 2 = 4 up.
    EXPECT_EQ(letter->getPosition(), Vec2(6, 4));

    Label* system = keep(Label::createWithSystemFont("ab", "DejaVu Sans", 12));
    EXPECT_EQ(system->getLetter(0), nullptr);
}

TEST_F(LabelBehaviourTest, DrawsLettersInTheNodeColour) {
    Label* label = cellLabel("ab");
    label->setPosition(10, 20);
    render(label);
    // Two cells from (10, 20) cover x 10 to 17 and y 20 to 27. The white samples lie near opposite
    // corners, the clear ones just past the right and top edges.
    EXPECT_EQ(pixel(11, 21), test::kWhitePixel);
    EXPECT_EQ(pixel(17, 27), test::kWhitePixel);
    EXPECT_EQ(pixel(19, 21), test::kClearPixel);
    EXPECT_EQ(pixel(11, 29), test::kClearPixel);

    label->setColor(Color3B(255, 0, 0));
    render(label);
    EXPECT_EQ(pixel(11, 21), test::kRedPixel);

    label->setVisible(false);
    render(label);
    EXPECT_EQ(pixel(11, 21), test::kClearPixel);
}

TEST_F(LabelBehaviourTest, OpacityModifyingRGBScalesTheQuadColours) {
    Label* label = cellLabel("a");
    // The quad must exist before its colours can be checked. No rebuild follows the setters, so
    // they have to write into the atlas themselves.
    label->updateContent();
    label->setOpacityModifyRGB(true);
    label->setOpacity(128);
    const Color4B color = label->getTextureAtlas()->getQuads()[0].tl.colors;
    // With the flag on, white is scaled by the opacity: 255 * 128 / 255 = 128 in each colour
    // channel, equal to the alpha.
    EXPECT_EQ(color, Color4B(128, 128, 128, 128));
}

TEST_F(LabelBehaviourTest, ShadowIsASecondPassMovedByTheOffset) {
    Label* label = cellLabel("a");
    label->setPosition(10, 10);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(3, -3));
    render(label);
    // The letter covers x 10 to 13 and y 10 to 17; its shadow, moved by (3, -3), covers x 13 to 16
    // and y 7 to 14. The three samples fall in the shadow alone, the letter alone, and the overlap
    // at x = 13.
    EXPECT_EQ(pixel(16, 8), test::kBluePixel);   // shadow only
    EXPECT_EQ(pixel(11, 16), test::kWhitePixel); // letter only
    EXPECT_EQ(pixel(13, 12), test::kWhitePixel); // the letter lies on its shadow
    // The shadow draws the same quad a second time and adds none to the atlas.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1);

    label->disableEffect();
    render(label);
    EXPECT_EQ(pixel(16, 8), test::kClearPixel);
}

TEST_F(LabelBehaviourTest, OutlineAndGlowShadeTrueTypeLetters) {
    KITE_LABEL_REQUIRE_FONT(kLabelSansFont);
    auto reddish = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return r > 200 && g < 60 && b < 60 && a > 200;
    };
    // Glow fades outwards, so faint pixels count as long as green clearly exceeds red.
    auto greenish = [](uint8_t r, uint8_t g, uint8_t, uint8_t a) { return a > 30 && g > r + 40; };
    auto whitish = [](uint8_t r, uint8_t g, uint8_t b, uint8_t) { return r > 200 && g > 200 && b > 200; };

    Label* label = ttfLabel("O", 40);
    label->setPosition(8, 8);
    render(label);
    EXPECT_GT(countPixels(whitish), 50);
    EXPECT_EQ(countPixels(reddish), 0);
    EXPECT_EQ(countPixels(greenish), 0);

    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    render(label);
    EXPECT_GT(countPixels(whitish), 50);
    EXPECT_GT(countPixels(reddish), 50);

    label->enableGlow(Color4B(0, 255, 0, 255));
    // Glow needs a distance field, so enabling it switches this ordinary TrueType label over to
    // one.
    EXPECT_TRUE(label->isDistanceFieldEnabled());
    EXPECT_EQ(label->getLabelEffect(), LabelEffect::GLOW);
    render(label);
    EXPECT_GT(countPixels(whitish), 20);
    // A thin halo: the distance field spreads over a few pixels.
    EXPECT_GT(countPixels(greenish), 0);
}

TEST_F(LabelBehaviourTest, LettersOfLaterPagesGoToTheirPagesBatchNodes) {
    KITE_LABEL_REQUIRE_FONT(kLabelSansFont);
    // 52 different letters at size 100 need more than one atlas page, which the assertion below
    // makes sure of.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Label* label = ttfLabel(text, 100);
    label->updateContent();
    const size_t pages = label->getFontAtlas()->getTextures().size();
    ASSERT_GT(pages, 1u);
    EXPECT_EQ(label->getBatchNodes().size(), pages);
    ssize_t quads = 0;
    for (SpriteBatchNode* batchNode : label->getBatchNodes())
        quads += batchNode->getTextureAtlas()->getTotalQuads();
    EXPECT_EQ(quads, static_cast<ssize_t>(text.size()));

    // The purge drops the extra pages; a label on stage lays its letters out again.
    Label* offStage = ttfLabel(text, 100);
    offStage->updateContent();
    // Being on stage is what makes this label react to the purge. It must lay its letters out
    // again at once, since no updateContent comes before the checks.
    label->onEnter();
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(label->getBatchNodes().size(), label->getFontAtlas()->getTextures().size());
    quads = 0;
    for (SpriteBatchNode* batchNode : label->getBatchNodes())
        quads += batchNode->getTextureAtlas()->getTotalQuads();
    EXPECT_EQ(quads, static_cast<ssize_t>(text.size()));
    label->onExit();

    // A label off stage missed the purge: its next rebuild shows the new pages.
    offStage->setString(text + "!");
    // The off-stage label still has batch nodes for the old pages; this rebuild has to bind each
    // of them to the texture now at its index.
    offStage->updateContent();
    FontAtlas* atlas = offStage->getFontAtlas();
    for (size_t page = 0; page < atlas->getTextures().size(); ++page)
        EXPECT_EQ(offStage->getBatchNodes()[page]->getTexture(), atlas->getTexture(static_cast<int>(page)))
            << page;

    // Another font: the old pages' batch nodes go.
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(kLabelSansFont, 10)));
    // At size 10 the text fits on one page, so a single batch node holds all 52 quads.
    label->updateContent();
    EXPECT_EQ(label->getBatchNodes().size(), 1u);
    EXPECT_EQ(label->getChildrenCount(), 0);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), static_cast<ssize_t>(text.size()));
}

// The batch nodes of later pages are freed while the label keeps its reused letter; a colour
// change after that must not write into their atlases (the address checker watches).
TEST_F(LabelBehaviourTest, ColourChangeAfterLaterPagesWentWritesIntoNoFreedAtlas) {
    KITE_LABEL_REQUIRE_FONT(kLabelSansFont);
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Two ways to lose the later pages: switching to a system font, and purging the cache while
    // the label is on stage with an empty text.
    const struct {
        const char* what;
        std::function<void(Label*)> dropPages;
    } cases[] = {
        {"system font", [](Label* label) { label->setSystemFontName("Sans"); }},
        {"purge while empty",
         [](Label* label) {
             label->setString("");
             label->updateContent();
             label->onEnter();
             FontAtlasCache::purgeCachedData();
             label->onExit();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = keep(Label::create());
        // The reused letter starts without opacity-modified colours, so that the change below writes.
        label->setOpacityModifyRGB(false);
        ASSERT_TRUE(label->setTTFConfig(TTFConfig(kLabelSansFont, 100)));
        label->setString(text);
        label->updateContent();
        ASSERT_GT(label->getBatchNodes().size(), 1u);
        // Only the label holds its pages from here on.
        PoolManager::getInstance()->getCurrentPool()->clear();

        c.dropPages(label);
        label->updateContent();
        // Switching the flag on and off again makes the label write letter colours after its pages
        // have gone, through a reused letter that may still refer to one of them.
        label->setOpacityModifyRGB(true);
        label->setOpacityModifyRGB(false);
        // A further rebuild checks that the label can still be given a new text afterwards.
        label->setString("AB");
        label->updateContent();
    }
}

TEST_F(LabelBehaviourTest, DescriptionShowsTagAndText) {
    Label* label = cellLabel("ab");
    label->setTag(7);
    label->updateContent();
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 7, Label = 'ab'>");
}

} // namespace
} // namespace kite
