/*
 * Checks that the font atlas cache gives equal requests one shared, reference-counted atlas and
 * drops the entry when the last reference is released. The tests ask the static cache for
 * TrueType, character map and bitmap font atlases and hand many of the results to the fixture,
 * which releases them on teardown. The cache is shared by the whole process, so an atlas left
 * behind would change the entry counts seen by the next test. A test that releases an atlas by
 * hand must therefore not also give that reference to the fixture, or it would be released twice.
 */
#include "2d/text/FontAtlasCache.h"

#include "2d/text/FontAtlas.h"
#include "2d/text/FontFreeType.h"
#include "base/StringUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include "FontTestSupport.h"
#include "support/RawTexture.h"

#include <string>
#include <vector>

namespace kite {
namespace {

using test::kMonoFont;
using test::kSansFont;

class FontAtlasCacheTest : public test::FontTest {
protected:
    void TearDown() override {
        // Every atlas a test took goes back, so that the cache is empty for the next test.
        for (FontAtlas* atlas : taken) FontAtlasCache::releaseAtlas(atlas);
        taken.clear();
        // Checked after the releases and before the base teardown: a failure here means that the
        // test kept a reference of its own, for example from a cache call that did not go through
        // take().
        EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
        test::FontTest::TearDown();
    }

    // Records one entry per call and not per atlas: an atlas returned twice is listed twice and
    // released twice, which matches the reference added by each request. Null passes through
    // unrecorded, so a failed request can be checked in the same expression.
    FontAtlas* take(FontAtlas* atlas) {
        if (atlas) taken.push_back(atlas);
        return atlas;
    }
    FontAtlas* ttf(const TTFConfig& config) { return take(FontAtlasCache::getAtlasTTF(config)); }

    Texture2D* texture(int width, int height) { return test::whiteTexture(width, height, true); }

    std::vector<FontAtlas*> taken;
};

TEST_F(FontAtlasCacheTest, KeysNameFileGlyphSetFieldsAndSize) {
    struct Case {
        GlyphSet glyphSet;
        bool distanceField;
        int size;
        const char* key;
    };
    // The size is the last part of the key, with "df" in front of it for distance fields: ASCII at
    // 50 ends in "ASCII_df50". Size 0 is no special case and is written out as 0.
    const Case cases[] = {
        {GlyphSet::DYNAMIC, false, 24, "f.ttf_DYNAMIC_24"},
        {GlyphSet::NEHE, false, 12, "f.ttf_NEHE_12"},
        {GlyphSet::ASCII, true, 50, "f.ttf_ASCII_df50"},
        {GlyphSet::CUSTOM, false, 0, "f.ttf_CUSTOM_0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontAtlasCache::generateFontName("f.ttf", c.size, c.glyphSet, c.distanceField), c.key);
}

TEST_F(FontAtlasCacheTest, LabelsOfOneConfigurationShareAnAtlas) {
    KITE_REQUIRE_FONT(kSansFont);
    KITE_REQUIRE_FONT(kMonoFont);
    struct Case {
        const char* what;
        TTFConfig other;
        bool shared;
    };
    const TTFConfig base(kSansFont, 24);
    // A shared pair shows as one pointer with two references and one entry, a separate pair as two
    // entries with one reference each. The glyph set row is shared: in a TrueType request the
    // glyph set does not tell atlases apart.
    const Case cases[] = {
        {"same configuration", TTFConfig(kSansFont, 24), true},
        {"other glyph set", TTFConfig(kSansFont, 24, GlyphSet::NEHE), true},
        {"other size", TTFConfig(kSansFont, 25), false},
        {"other file", TTFConfig(kMonoFont, 24), false},
        {"outline", TTFConfig(kSansFont, 24, GlyphSet::DYNAMIC, nullptr, false, 1), false},
        {"distance field", TTFConfig(kSansFont, 24, GlyphSet::DYNAMIC, nullptr, true), false},
        // Distance fields are rendered at one size and scaled by the label.
        {"distance field, other size", TTFConfig(kSansFont, 30, GlyphSet::DYNAMIC, nullptr, true), false},
    };
    for (const Case& c : cases) {
        // Both atlases are released by hand at the end of the pass and not through the fixture, so
        // that the next row starts with an empty cache and the absolute counts hold.
        FontAtlas* first = FontAtlasCache::getAtlasTTF(base);
        FontAtlas* second = FontAtlasCache::getAtlasTTF(c.other);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, c.shared) << c.what;
        EXPECT_EQ(first->getReferenceCount(), c.shared ? 2u : 1u) << c.what;
        EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), c.shared ? 1u : 2u) << c.what;
        FontAtlasCache::releaseAtlas(first);
        FontAtlasCache::releaseAtlas(second);
    }

    // Two distance-field requests of different sizes share one atlas rendered at 50.
    FontAtlas* small = ttf(TTFConfig(kSansFont, 10, GlyphSet::DYNAMIC, nullptr, true));
    FontAtlas* large = ttf(TTFConfig(kSansFont, 90, GlyphSet::DYNAMIC, nullptr, true));
    EXPECT_EQ(small, large);
    // 1.164 em at size 50 is 58.2, rounded to 58. Size 10 would give about 12 and size 90 about
    // 105, so the value shows that neither request set the rendering size.
    EXPECT_EQ(small->getLineHeight(), 58.0f) << "DejaVu Sans at 50";
    EXPECT_EQ(small->getLetterMargin(), 6.0f);
    // An outline turns distance fields off.
    FontAtlas* outlined = ttf(TTFConfig(kSansFont, 24, GlyphSet::DYNAMIC, nullptr, true, 2));
    // The cast holds because atlases from getAtlasTTF are built on a FreeType font. The line
    // height of 28 below belongs to the requested size 24, not to the fixed distance-field size.
    EXPECT_EQ(static_cast<FontFreeType*>(outlined->getFont())->isDistanceFieldEnabled(), false);
    EXPECT_EQ(outlined->getLineHeight(), 28.0f);
}

TEST_F(FontAtlasCacheTest, FixedGlyphSetsAreRenderedUpFront) {
    KITE_REQUIRE_FONT(kSansFont);
    const char* custom = "xyz";
    struct Case {
        GlyphSet glyphSet;
        const char* customGlyphs;
        size_t letters;
    };
    // No letters are prepared here, so the counts are what creation alone renders. DYNAMIC starts
    // empty even when custom glyphs are given, and CUSTOM without glyphs gives an empty atlas, not
    // a failure.
    const Case cases[] = {
        {GlyphSet::DYNAMIC, nullptr, 0}, {GlyphSet::DYNAMIC, custom, 0}, {GlyphSet::NEHE, nullptr, 95},
        {GlyphSet::ASCII, nullptr, 189}, {GlyphSet::CUSTOM, custom, 3},  {GlyphSet::CUSTOM, nullptr, 0},
    };
    // The size must change with each case: the glyph set does not separate atlases, so at one size
    // every case would get the atlas made for the first one, with 0 letters.
    int size = 10;
    for (const Case& c : cases) {
        FontAtlas* atlas =
            ttf(TTFConfig(kSansFont, ++size, c.glyphSet, c.customGlyphs)); // a new atlas each time
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getLetterDefinitions().size(), c.letters) << static_cast<int>(c.glyphSet);
    }
}

TEST_F(FontAtlasCacheTest, TheLastReleaseRemovesTheEntry) {
    KITE_REQUIRE_FONT(kSansFont);
    FontAtlas* first = FontAtlasCache::getAtlasTTF(TTFConfig(kSansFont, 20));
    FontAtlas* second = FontAtlasCache::getAtlasTTF(TTFConfig(kSansFont, 20));
    ASSERT_EQ(first, second);
    ASSERT_EQ(FontAtlasCache::getCachedAtlasCount(), 1u);

    // True means that the atlas was found in the cache, not that it was destroyed: this release
    // leaves one reference and the entry stays.
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(first));
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 1u) << "still held once";
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // Asking again after a partial release finds the same atlas and raises its count from 1 to 2,
    // hence the two releases that follow.
    EXPECT_EQ(FontAtlasCache::getAtlasTTF(TTFConfig(kSansFont, 20)), first);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(first));
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
    // Both pointers dangle from here on, so the check goes through the font file's use count and
    // not through the atlas.
    EXPECT_EQ(FontFreeType::getCachedFontDataUses(kSansFont), 0) << "the atlas and its font are gone";

    EXPECT_FALSE(FontAtlasCache::releaseAtlas(nullptr));
    // Made straight from a font, so the cache has no entry for it and refuses to release it. The
    // test holds the one reference and has to drop it itself.
    FontAtlas* outsider =
        FontFreeType::create(kSansFont, 20, GlyphSet::DYNAMIC, nullptr, false, 0)->createFontAtlas();
    EXPECT_FALSE(FontAtlasCache::releaseAtlas(outsider));
    EXPECT_EQ(outsider->getReferenceCount(), 1u) << "an uncached atlas is not released";
    outsider->release();
}

TEST_F(FontAtlasCacheTest, UnloadableFontsCacheNothing) {
    EXPECT_EQ(ttf(TTFConfig("/nonexistent/font.ttf", 20)), nullptr);
    EXPECT_EQ(take(FontAtlasCache::getAtlasCharMap("/nonexistent/map.plist")), nullptr);
    EXPECT_EQ(take(FontAtlasCache::getAtlasCharMap("/nonexistent/map.png", 8, 8, 32)), nullptr);
    EXPECT_EQ(take(FontAtlasCache::getAtlasFNT("/nonexistent/font.fnt")), nullptr);
    // Five failed requests leave no entry: a failure is not remembered as a null atlas, which
    // would otherwise be counted here.
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
}

TEST_F(FontAtlasCacheTest, CharMapTexturesAreKeyedByTheirCells) {
    Texture2D* map = texture(64, 32);
    FontAtlas* a = take(FontAtlasCache::getAtlasCharMap(map, 16, 16, 32));
    FontAtlas* b = take(FontAtlasCache::getAtlasCharMap(map, 16, 16, 32));
    FontAtlas* c = take(FontAtlasCache::getAtlasCharMap(map, 8, 16, 32));
    FontAtlas* d = take(FontAtlasCache::getAtlasCharMap(map, 16, 16, 48));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_NE(c, d);
    // The texture is 64 x 32: cells of 16 x 16 give 4 columns and 2 rows, so 8 letters, and cells
    // of 8 x 16 give 8 columns and 2 rows, so 16.
    EXPECT_EQ(a->getLetterDefinitions().size(), 8u);
    EXPECT_EQ(c->getLetterDefinitions().size(), 16u);
    EXPECT_EQ(take(FontAtlasCache::getAtlasCharMap(nullptr, 16, 16, 32)), nullptr);
    // Drops only the test's own reference; the atlases built on the texture are released later, in
    // TearDown.
    map->release();
}

TEST_F(FontAtlasCacheTest, PurgeDropsTheExtraPagesOfEveryCachedAtlas) {
    KITE_REQUIRE_FONT(kSansFont);
    std::u16string ascii;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16(Font::glyphSetASCII(), ascii));
    FontAtlas* big = ttf(TTFConfig(kSansFont, 100));
    FontAtlas* small = ttf(TTFConfig(kSansFont, 12));
    ASSERT_TRUE(big->prepareLetters(ascii));
    ASSERT_TRUE(small->prepareLetters(u"abc"));
    // Without a second page the purge would leave this atlas alone, and the checks below would
    // prove nothing.
    ASSERT_GT(big->getTextures().size(), 1u);

    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(big->getTextures().size(), 1u);
    EXPECT_TRUE(big->getLetterDefinitions().empty());
    EXPECT_EQ(small->getLetterDefinitions().size(), 3u) << "a single page is kept as it is";
    // A purge empties atlases but keeps their entries, so pointers held by callers stay valid and
    // letters can be prepared again.
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 2u);
}

} // namespace
} // namespace kite
