/*
 * Checks how an atlas packs rendered glyphs into 512 x 512 texture pages and records where each
 * one lies. Most tests build a private atlas from a FreeType font, bypassing the cache, pass text
 * to prepareLetters, and compare the letter definitions with page pixels or with recorded texture
 * uploads. Glyphs are placed from the top left of page 0, a glyph that no longer fits opens
 * another page, and a purge goes back to page 0. Definitions are in points while pages are in
 * pixels, so the content scale has to be applied between them.
 */
#include "2d/text/FontAtlas.h"

#include "2d/text/FontCharMap.h"
#include "2d/text/FontFreeType.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "support/GLCallRecorder.h"

#include "FontTestSupport.h"

#include <string>
#include <vector>

namespace kite {
namespace {

using test::kSansFont;

// Unlike the cache tests, this fixture does not track atlases: each test releases what it makes,
// after its last look at the atlas, its font or its pages.
class FontAtlasTest : public test::FontTest {
protected:
    // A TrueType atlas of its own (the font's reference goes to the atlas).
    static FontAtlas* atlas(int size, bool distanceField = false, int outline = 0) {
        FontFreeType* font =
            FontFreeType::create(kSansFont, size, GlyphSet::DYNAMIC, nullptr, distanceField, outline);
        // Null is passed on when the font cannot be loaded, so that a test can stop at its own
        // ASSERT_NE.
        return font ? font->createFontAtlas() : nullptr;
    }

    static std::u16string asciiSet() {
        std::u16string text;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a string.
        EXPECT_TRUE(StringUtils::UTF8ToUTF16(Font::glyphSetASCII(), text));
        return text;
    }
};

TEST_F(FontAtlasTest, TrueTypeAtlasStartsWithOneBlankPage) {
    KITE_REQUIRE_FONT(kSansFont);
    struct Case {
        bool distanceField;
        int outline;
        Texture2D::PixelFormat format;
        int bufferSize;
        float margin;
    };
    // A page holds 512 x 512 = 262144 pixels. Plain and distance-field glyphs take one byte each,
    // outlined ones two (border and glyph), hence 524288. The margin of 6 matches the 3 pixels
    // that a distance field adds on each side of a glyph.
    const Case cases[] = {
        {false, 0, Texture2D::PixelFormat::A8, 262144, 0},
        {false, 2, Texture2D::PixelFormat::AI88, 524288, 0},
        {true, 0, Texture2D::PixelFormat::A8, 262144, 6},
    };
    for (const Case& c : cases) {
        FontAtlas* made = atlas(24, c.distanceField, c.outline);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getFont()->getReferenceCount(), 1u) << "held by the atlas only";
        // Neither an outline nor a distance field changes the line metrics: 24 x 1.164 = 27.9
        // gives 28, and 24 x 0.928 = 22.3 is rounded up to 23. A distance-field font made directly
        // keeps its size of 24; the fixed size of 50 applies to requests through the cache.
        EXPECT_EQ(made->getLineHeight(), 28.0f);
        EXPECT_EQ(made->getAscender(), 23);
        EXPECT_EQ(made->getLetterMargin(), c.margin);
        EXPECT_EQ(made->getPageBufferSize(), c.bufferSize);
        ASSERT_EQ(made->getTextures().size(), 1u);
        Texture2D* page = made->getTexture(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPixelFormat(), c.format);
        EXPECT_EQ(page->getPixelsWide(), 512);
        EXPECT_EQ(page->getPixelsHigh(), 512);
        EXPECT_TRUE(made->getLetterDefinitions().empty());
        made->release();
    }
}

TEST_F(FontAtlasTest, PreparedLettersLieWhereTheirDefinitionsSay) {
    KITE_REQUIRE_FONT(kSansFont);
    for (float scale : {1.0f, 2.0f}) {
        // The scale is set before the atlas is made, so that the glyphs are rendered at it. At
        // scale 2 the page then holds twice as many pixels per point, and U, V, width and height
        // must be multiplied by 2 before they can index it.
        director()->setContentScaleFactor(scale);
        FontAtlas* made = atlas(12); // 24 pixels at scale 2
        ASSERT_NE(made, nullptr);
        const float lineHeight = made->getLineHeight();
        const int ascender = made->getAscender();
        // 'A' twice, a space, and a CJK letter that DejaVu does not have.
        ASSERT_TRUE(made->prepareLetters(u"AB A\u4E2D"));
        // The four are A, B, the space and the letter without a glyph: a letter that gives no
        // image still gets a definition.
        EXPECT_EQ(made->getLetterDefinitions().size(), 4u) << "a repeated letter is rendered once";

        LetterDefinition a, b;
        ASSERT_TRUE(made->getLetterDefinition(u'A', a));
        ASSERT_TRUE(made->getLetterDefinition(u'B', b));
        for (const LetterDefinition* d : {&a, &b}) {
            EXPECT_TRUE(d->valid);
            EXPECT_EQ(d->page, 0);
            EXPECT_GT(d->width, 0);
            EXPECT_GT(d->xAdvance, 0);
            // Coverage inside the letter's cell (pixels), none in the column left of it.
            const int x = static_cast<int>(d->U * scale), y = static_cast<int>(d->V * scale);
            const int w = static_cast<int>(d->width * scale), h = static_cast<int>(d->height * scale);
            // A fifth of full coverage is a loose lower bound that leaves room for the empty parts
            // of a letter. For a cell of 16 x 18 pixels it is 255 x 288 / 5 = 14688.
            EXPECT_GT(test::pageCoverage(*made, x, y, w, h), 255 * w * h / 5) << "scale " << scale;
            // offsetY is the ascender plus the image's y, so taking the ascender off gives back y,
            // which is negative above the base line. These values are in pixels already, and
            // height alone needs the scale. With line height 28, ascender 23 and an image of 18
            // rows starting 18 above the base line, clipBottom is 28 - 23 - (18 - 18) = 5.
            const float imageTop = d->offsetY - static_cast<float>(ascender); // rectangle y
            EXPECT_EQ(d->clipBottom,
                      static_cast<int>(lineHeight - ascender - (d->height * scale + imageTop)));
        }
        EXPECT_EQ(a.U, 0.0f);
        EXPECT_EQ(b.U * scale, a.width * scale + 1) << "one pixel between glyphs";
        // The gap column is checked over the full page height. Ink from a neighbour in it could
        // show at the edge of 'A' when the texture is filtered.
        EXPECT_EQ(test::pageCoverage(*made, static_cast<int>(a.width * scale), 0, 1, 512), 0);

        LetterDefinition space, cjk, unknown;
        ASSERT_TRUE(made->getLetterDefinition(u' ', space));
        EXPECT_TRUE(space.valid) << "no image, but an advance";
        EXPECT_GT(space.xAdvance, 0);
        EXPECT_EQ(space.width, 0.0f);
        ASSERT_TRUE(made->getLetterDefinition(u'\u4E2D', cjk));
        EXPECT_FALSE(cjk.valid) << "no glyph and no advance";
        EXPECT_EQ(cjk.xAdvance, 0);
        // Set to true first, so that the check shows a failed lookup writing false and not just
        // leaving a default.
        unknown.valid = true;
        EXPECT_FALSE(made->getLetterDefinition(u'Z', unknown));
        EXPECT_FALSE(unknown.valid);
        made->release();
    }
}

TEST_F(FontAtlasTest, UploadsOnlyTheRowsTouched) {
    KITE_REQUIRE_FONT(kSansFont);
    FontAtlas* made = atlas(24);
    ASSERT_NE(made, nullptr);
    // Created after the atlas, so that whatever making the blank page sends to GL is not counted.
    test::GLCallRecorder gl;
    ASSERT_TRUE(made->prepareLetters(u"AB"));
    // Both letters go up together: the upload comes once at the end of prepareLetters, not after
    // each glyph.
    ASSERT_EQ(gl.count("glTexSubImage2D"), 1) << gl.format();
    // target, level, x, y, width, height
    EXPECT_EQ(gl.last("glTexSubImage2D")->args[3], 0);
    EXPECT_EQ(gl.last("glTexSubImage2D")->args[4], 512);
    // One line at size 24 is 28 rows high, so 28 of the 512 rows are sent, at full page width.
    EXPECT_EQ(gl.last("glTexSubImage2D")->args[5], 28);

    gl.clear();
    // Known letters in another order and an empty text both count as success, though nothing is
    // rendered or uploaded.
    EXPECT_TRUE(made->prepareLetters(u"BA"));
    EXPECT_TRUE(made->prepareLetters(u""));
    EXPECT_EQ(gl.count("glTexSubImage2D"), 0) << "nothing new to render";
    made->release();
}

TEST_F(FontAtlasTest, FullPagesAreClosedAndNewOnesAdded) {
    KITE_REQUIRE_FONT(kSansFont);
    // At size 100 a line is about 116 pixels high, so a page has room for four lines (464 rows, a
    // fifth would need 580), and the ASCII set needs several pages.
    FontAtlas* made = atlas(100);
    ASSERT_NE(made, nullptr);
    test::GLCallRecorder gl;
    ASSERT_TRUE(made->prepareLetters(asciiSet()));
    const size_t pages = made->getTextures().size();
    EXPECT_GE(pages, 3u);
    EXPECT_EQ(made->getCurrentPage(), static_cast<int>(pages) - 1);
    // Slot 0 was made together with the atlas; the loop looks at the pages added while the letters
    // were rendered.
    for (size_t slot = 1; slot < pages; ++slot) {
        ASSERT_NE(made->getTexture(static_cast<int>(slot)), nullptr);
        EXPECT_TRUE(made->getTexture(static_cast<int>(slot))->isAntiAlias());
    }
    // Each closed page is uploaded from its start row to the bottom, the last one once at the end.
    EXPECT_EQ(gl.count("glTexSubImage2D"), static_cast<int>(pages));
    std::vector<int> perPage(pages, 0);
    for (const auto& [letter, d] : made->getLetterDefinitions()) {
        // A width of 0 marks a letter without an image, such as the space. It takes no room, so it
        // must not count as filling a page.
        if (d.width == 0) continue;
        ++perPage[static_cast<size_t>(d.page)];
        EXPECT_LE(d.V + d.height, 512.0f) << char(letter);
        EXPECT_LE(d.U + d.width, 512.0f) << char(letter);
    }
    // A page without a glyph would mean that a new one was opened before it was needed.
    for (size_t slot = 0; slot < pages; ++slot) EXPECT_GT(perPage[slot], 0) << slot;
    made->release();
}

// Outlined glyphs are taller than the line height: one that would run past the bottom of the page
// goes to a new page rather than past the page buffer.
TEST_F(FontAtlasTest, TallGlyphsStayInsideTheirPage) {
    KITE_REQUIRE_FONT(kSansFont);
    // At size 60 a line is about 70 pixels high. An outline of 20 adds about 40 rows to a glyph,
    // so a capital of about 45 rows grows to about 85 and no longer fits its line.
    FontAtlas* made = atlas(60, false, 20);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->prepareLetters(asciiSet()));
    EXPECT_GE(made->getTextures().size(), 2u);
    int tallerThanLine = 0;
    for (const auto& [letter, d] : made->getLetterDefinitions()) {
        if (d.width == 0) continue;
        if (d.height > made->getLineHeight()) ++tallerThanLine;
        EXPECT_LE(d.V + d.height, 512.0f) << "letter " << int(letter) << " on page " << d.page;
    }
    // Guards the test itself: if no glyph were taller than the line, the bounds checked in the
    // loop would not cover the case in question.
    EXPECT_GT(tallerThanLine, 0);
    made->release();
}

TEST_F(FontAtlasTest, GlyphLargerThanAPageIsCutToThePage) {
    KITE_REQUIRE_FONT(kSansFont);
    FontAtlas* made = atlas(700);
    ASSERT_NE(made, nullptr);
    test::GLCallRecorder gl;
    // The order matters: the coverage check below names no page and relies on 'W' being on the
    // last one.
    ASSERT_TRUE(made->prepareLetters(u"|W"));
    LetterDefinition bar, w;
    ASSERT_TRUE(made->getLetterDefinition(u'|', bar));
    ASSERT_TRUE(made->getLetterDefinition(u'W', w));
    // Definitions keep the full size of the glyph even when its pixels are cut, so for such
    // letters V + height or U + width can exceed 512.
    EXPECT_GT(bar.height, 512.0f);
    EXPECT_GT(w.width, 512.0f);
    // 'W' is on the last page, cut at its right edge; its image reaches the page's last column.
    EXPECT_GT(test::pageCoverage(*made, 511, 0, 1, 512), 0);
    // Every upload lies inside the texture, so none is refused.
    for (const test::GLCall& call : gl.callsNamed("glTexSubImage2D")) {
        EXPECT_LE(call.args[3] + call.args[5], 512) << call.toString();
        EXPECT_GT(call.args[5], 0) << call.toString();
    }
    // One upload closes the page of the bar when 'W' needs another, and one follows at the end for
    // the page of 'W'.
    EXPECT_GE(gl.count("glTexSubImage2D"), 2);
    made->release();
}

TEST_F(FontAtlasTest, PurgeKeepsOnlyTheFirstPageAndTellsTheLabels) {
    KITE_REQUIRE_FONT(kSansFont);
    std::vector<void*> notices;
    // The callback stores into a local vector by reference, so the listener is removed before the
    // test ends. The user data of the event is the purged atlas, by which a receiver can tell
    // whether it is concerned.
    EventListenerCustom* listener = director()->getEventDispatcher()->addCustomEventListener(
        FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* event) { notices.push_back(event->getUserData()); });
    EXPECT_STREQ(FontAtlas::CMD_PURGE_FONTATLAS, "__cc_FontAtlasPurgeTextures");

    FontAtlas* single = atlas(24);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(single->prepareLetters(u"abc"));
    single->purgeExtraPages();
    EXPECT_TRUE(notices.empty()) << "one page: nothing to purge";
    EXPECT_EQ(single->getLetterDefinitions().size(), 3u);

    FontAtlas* big = atlas(100);
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(big->prepareLetters(asciiSet()));
    ASSERT_GE(big->getTextures().size(), 3u);
    // Kept for comparison after the purge: the first page's texture has to stay the same object,
    // not be replaced by a new one.
    Texture2D* first = big->getTexture(0);
    big->purgeExtraPages();
    EXPECT_EQ(big->getTextures().size(), 1u);
    EXPECT_EQ(big->getTexture(0), first);
    EXPECT_TRUE(big->getLetterDefinitions().empty());
    EXPECT_EQ(big->getCurrentPage(), 0);
    // The buffer of page 0 must be blank again, or letters rendered after the purge would lie on
    // top of old ones.
    EXPECT_EQ(test::pageCoverage(*big, 0, 0, 512, 512), 0);
    // One notice in total: purging the atlas with three or more pages sends one, not one per page
    // dropped.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], big);

    // Letters are rendered again from the top of page 0.
    ASSERT_TRUE(big->prepareLetters(u"A"));
    LetterDefinition a;
    ASSERT_TRUE(big->getLetterDefinition(u'A', a));
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(a.U, 0.0f);
    EXPECT_EQ(a.V, 0.0f);

    director()->getEventDispatcher()->removeEventListener(listener);
    single->release();
    big->release();
}

TEST_F(FontAtlasTest, OtherFontsFillTheirAtlasThemselves) {
    auto* image = new Image();
    const std::vector<unsigned char> rgba(32 * 32 * 4, 255);
    ASSERT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 32, 32, 8, true));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    image->release();

    FontAtlas* made = FontCharMap::create(texture, 16, 16, 'a')->createFontAtlas();
    // A character map atlas has no page buffer to render into, so asking for more letters fails.
    // Its four letters, 'a' to 'd' from the 2 x 2 cells of 16 pixels, are there from creation.
    EXPECT_FALSE(made->prepareLetters(u"xyz"));
    EXPECT_EQ(made->getPageBuffer(), nullptr);
    EXPECT_EQ(made->getTexture(0), texture);
    const size_t letters = made->getLetterDefinitions().size();
    made->purgeExtraPages();
    EXPECT_EQ(made->getLetterDefinitions().size(), letters) << "only TrueType atlases purge";

    // A later definition of a letter replaces the earlier one.
    LetterDefinition replaced;
    replaced.letter = 'a';
    replaced.xAdvance = 99;
    // 'a' is already defined by the map with its cell width of 16 as advance, so reading back 99
    // shows that the new definition won.
    made->addLetterDefinition(replaced);
    LetterDefinition found;
    ASSERT_TRUE(made->getLetterDefinition(u'a', found));
    EXPECT_EQ(found.xAdvance, 99);
    made->release();
    texture->release();
}

} // namespace
} // namespace kite
