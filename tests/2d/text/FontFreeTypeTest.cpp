/*
 * Checks the FreeType font: loading, line metrics, kerning, glyph images, outlines, distance
 * fields and the copy of an image into an atlas page. Fonts are made without an atlas and with one
 * reference, so each test releases its own. Fonts of one file share its contents, counted per
 * file, and a library shared by all fonts opens with the first one and closes once its release was
 * requested and no font is left. Ownership of images depends on the mode: an outlined blend
 * belongs to the caller until copyGlyphToPage frees it, while other images are not freed by that
 * call.
 */
#include "2d/text/FontFreeType.h"

#include "2d/text/FontAtlas.h"

#include "FontTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

using test::kMonoFont;
using test::kSansFont;

class FontFreeTypeTest : public test::FontTest {
protected:
    // Makes a font with the DYNAMIC glyph set, so no letters are needed up front. The result is
    // null for a file that cannot be loaded, and otherwise the caller owns its reference.
    static FontFreeType* font(const std::string& file, int size, bool distanceField = false,
                              int outline = 0) {
        return FontFreeType::create(file, size, GlyphSet::DYNAMIC, nullptr, distanceField, outline);
    }
};

TEST_F(FontFreeTypeTest, UnloadableFilesGiveNoFontAndCacheNothing) {
    const auto folder = std::filesystem::temp_directory_path() / ("kite-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string empty = (folder / "empty.ttf").string();
    const std::string text = (folder / "text.ttf").string();
    std::ofstream(empty).close();
    std::ofstream(text) << "not a font file at all";

    // Three ways to fail: no file, a file without content, and one that can be read but is no
    // font. In each case the use count must be 0, or a later font of that path would find useless
    // contents in the cache.
    for (const std::string& file : {(folder / "missing.ttf").string(), empty, text}) {
        EXPECT_EQ(font(file, 12), nullptr) << file;
        EXPECT_EQ(FontFreeType::getCachedFontDataUses(file), 0) << file;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(FontFreeTypeTest, FontsOfOneFileShareItsContentsUntilTheLastGoes) {
    KITE_REQUIRE_FONT(kSansFont);
    FontFreeType* small = font(kSansFont, 12);
    FontFreeType* large = font(kSansFont, 24, false, 2);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small->getReferenceCount(), 1u) << "created with its reference, not autoreleased";
    // The fonts differ in size and outline and still count for the same entry: what they share is
    // the contents of the file, not a sized face.
    EXPECT_EQ(FontFreeType::getCachedFontDataUses(kSansFont), 2);
    small->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataUses(kSansFont), 1);
    large->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataUses(kSansFont), 0);
}

TEST_F(FontFreeTypeTest, LineMetricsAreWholePixelsOfTheScaledFace) {
    KITE_REQUIRE_FONT(kSansFont);
    struct Case {
        float scale;
        int size;
        int height;
        int ascender;
    };
    // DejaVu Sans: line height 1.164 em, ascender 0.928 em (rounded up by FreeType).
    for (const Case& c : {Case{1, 24, 28, 23}, Case{2, 12, 28, 23}, Case{1, 50, 58, 47}}) {
        // The scale is set before the font is made: 12 at scale 2 gives a face of 24 pixels and so
        // the same 28 and 23 as 24 at scale 1. At 50 the line height 58.2 becomes 58, while the
        // ascender 46.4 goes up to 47.
        director()->setContentScaleFactor(c.scale);
        FontFreeType* made = font(kSansFont, c.size);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getMaxHeight(), c.height) << c.size << " at " << c.scale;
        EXPECT_EQ(made->getAscender(), c.ascender) << c.size << " at " << c.scale;
        made->release();
    }
}

TEST_F(FontFreeTypeTest, KerningIsStoredAtThePairsSecondLetter) {
    KITE_REQUIRE_FONT(kSansFont);
    KITE_REQUIRE_FONT(kMonoFont);
    struct Case {
        std::string file;
        std::u16string text;
        std::vector<int> kernings;
    };
    // Entry i is the adjustment between letters i - 1 and i, so the first entry is 0, having no
    // letter before it. In "To" the -4 at index 1 pulls the 'o' towards the 'T'; in "AVA" both
    // pairs give -1.
    const Case cases[] = {
        {kSansFont, u"To", {0, -4}},
        {kSansFont, u"AVA", {0, -1, -1}},
        {kSansFont, u"T\u4E2Do", {0, 0, 0}}, // a letter without a glyph kerns with nothing
        {kSansFont, u"x", {0}},
        {kMonoFont, u"ToAV", {0, 0, 0, 0}}, // no kerning data
    };
    for (const Case& c : cases) {
        FontFreeType* made = font(c.file, 24);
        ASSERT_NE(made, nullptr);
        int count = -1;
        int* kernings = made->getKernings(c.text, count);
        // A font without kerning data still gives an array, filled with zeros, which the caller
        // has to free with delete[].
        ASSERT_NE(kernings, nullptr);
        EXPECT_EQ(std::vector<int>(kernings, kernings + count), c.kernings) << c.file;
        delete[] kernings;

        // Set back to -1 so that the 0 is seen to be written. Null goes with an empty text here
        // and is no sign of failure.
        count = -1;
        EXPECT_EQ(made->getKernings(u"", count), nullptr);
        EXPECT_EQ(count, 0);
        made->release();
    }
}

TEST_F(FontFreeTypeTest, GlyphsSpacesAndMissingLetters) {
    KITE_REQUIRE_FONT(kSansFont);
    FontFreeType* made = font(kSansFont, 24);
    ASSERT_NE(made, nullptr);
    int64_t width = -1, height = -1;
    Rect rect;
    int advance = -1;

    unsigned char* image = made->renderGlyph(u'A', width, height, rect, advance);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(width, static_cast<int64_t>(rect.size.width));
    EXPECT_EQ(height, static_cast<int64_t>(rect.size.height));
    // y grows downwards from the base line, so the image starts 18 rows above it.
    EXPECT_EQ(rect.origin.y, -18.0f) << "the cap height above the base line";
    EXPECT_EQ(advance, 16);
    // The sum starts from 0L so that it is built up as a long. A quarter of full coverage is a
    // loose lower bound for a letter made of strokes.
    EXPECT_GT(std::accumulate(image, image + width * height, 0L), 255L * width * height / 4) << "coverage";

    // Null is no error by itself, so a caller has to read the advance even when there is no image.
    EXPECT_EQ(made->renderGlyph(u' ', width, height, rect, advance), nullptr);
    EXPECT_EQ(advance, 8) << "a space has no image but moves the pen";

    // DejaVu has no CJK glyphs: no image, no size, no advance.
    EXPECT_EQ(made->renderGlyph(u'\u4E2D', width, height, rect, advance), nullptr);
    // The space and the missing letter both return null; the advance tells them apart, 8 against
    // 0. The size must be written as 0 too, or a caller could take that of an earlier letter for
    // it.
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(rect.size.width, 0.0f);
    EXPECT_EQ(rect.size.height, 0.0f);
    made->release();
}

TEST_F(FontFreeTypeTest, OutlineHoldsTheBorderAndTheCentredGlyph) {
    KITE_REQUIRE_FONT(kSansFont);
    // An outline of 2 at a content scale of 2 strokes 4 pixels wide.
    director()->setContentScaleFactor(2.0f);
    // Two fonts that differ in the outline alone: the plain one supplies the numbers against which
    // the outlined one is measured.
    FontFreeType* plain = font(kSansFont, 20);
    FontFreeType* outlined = font(kSansFont, 20, false, 2);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getOutlineSize(), 4.0f);

    for (char16_t letter : {u'O', u'l', u'W'}) {
        int64_t plainWidth = 0, plainHeight = 0, width = 0, height = 0;
        Rect plainRect, rect;
        int plainAdvance = 0, advance = 0;
        const unsigned char* plainImage =
            plain->renderGlyph(letter, plainWidth, plainHeight, plainRect, plainAdvance);
        ASSERT_NE(plainImage, nullptr);
        // Summed at once, so that only the number is needed later. The test does not free this
        // image, unlike the blend below.
        const long plainCoverage = std::accumulate(plainImage, plainImage + plainWidth * plainHeight, 0L);

        unsigned char* blend = outlined->renderGlyph(letter, width, height, rect, advance);
        ASSERT_NE(blend, nullptr);
        // The border adds 4 pixels on the left and 4 on the right, so the pen moves 8 farther.
        EXPECT_EQ(advance, plainAdvance + 8) << char(letter);
        // The tolerance of 2 allows for the bounds of both images being rounded to whole pixels on
        // each side.
        EXPECT_NEAR(static_cast<double>(width - plainWidth), 8, 2) << char(letter);
        EXPECT_NEAR(static_cast<double>(height - plainHeight), 8, 2) << char(letter);
        EXPECT_EQ(rect.size.width, static_cast<float>(width));
        EXPECT_NEAR(rect.origin.x, plainRect.origin.x - 4, 1);
        EXPECT_NEAR(rect.origin.y, plainRect.origin.y - 4, 1);

        long glyphCoverage = 0, borderCoverage = 0;
        for (int64_t i = 0; i < width * height; ++i) {
            // The blend has two bytes per pixel, the border first and the glyph second. Both sums
            // are taken here because the copy further down frees the blend.
            borderCoverage += blend[2 * i];
            glyphCoverage += blend[2 * i + 1];
        }
        EXPECT_EQ(glyphCoverage, plainCoverage) << "the glyph is copied whole into the second byte";
        EXPECT_GT(borderCoverage, plainCoverage) << "the stroked border covers more than the glyph";
        // The outer ring of the blend holds border only.
        EXPECT_EQ(blend[2 * (height / 2 * width) + 1], 0) << char(letter);

        // An outlined page also has two bytes per pixel, so it needs twice the buffer of a plain
        // one.
        std::vector<unsigned char> page(FontAtlas::kPageWidth * FontAtlas::kPageHeight * 2, 0);
        outlined->copyGlyphToPage(page.data(), 10, 20, blend, width, height); // frees the blend
        long pageGlyph = 0;
        // Odd bytes hold the glyph on the page just as in the blend. At (10, 20) the image fits
        // completely, so the sum must equal the plain coverage with nothing cut off.
        for (size_t i = 1; i < page.size(); i += 2) pageGlyph += page[i];
        EXPECT_EQ(pageGlyph, plainCoverage);
    }

    int64_t width = 0, height = 0;
    Rect rect;
    int plainAdvance = 0, advance = 0;
    EXPECT_EQ(plain->renderGlyph(u' ', width, height, rect, plainAdvance), nullptr);
    unsigned char* space = outlined->renderGlyph(u' ', width, height, rect, advance);
    EXPECT_EQ(advance, plainAdvance + 8) << "an outlined space still moves the pen";
    EXPECT_EQ(width * height, 0);
    // delete[] accepts null as well as an empty array, so this works for either form of a space
    // without pixels.
    delete[] space;
    plain->release();
    outlined->release();
}

TEST_F(FontFreeTypeTest, DistanceFieldGrowsByTheSpreadAndFallsAcrossTheEdge) {
    // A 10 x 12 block, fully covered: the field is 16 x 18, high inside, low outside.
    const std::vector<unsigned char> block(10 * 12, 255);
    // The field adds 3 pixels on each side: 10 + 6 = 16 wide and 12 + 6 = 18 high. The caller
    // frees it with delete[].
    unsigned char* field = FontFreeType::makeDistanceMap(block.data(), 10, 12);
    const int width = 16;
    // The centre of this row is 5.5 pixels or more from the block's top and bottom edges (y = 3
    // and 15), and no column is more than 4.5 inside its left and right edges. The nearest edge is
    // therefore a side one, and the distance depends on the column alone.
    const int row = 9; // the middle row of the field
    // Signed distance from a pixel's centre to the block's left or right edge (x = 3 and 13).
    for (int column = 0; column < width; ++column) {
        const double centre = column + 0.5;
        const double inside = std::min(centre - 3, 13 - centre);
        // The edge itself is 128, and each pixel of distance changes the value by 16. Column 0 has
        // its centre 2.5 outside, which gives 128 - 40 = 88; column 8 is 4.5 inside, which gives
        // 128 + 72 = 200. The tolerance of 16 equals one pixel of distance.
        EXPECT_NEAR(field[row * width + column], std::clamp(128 + 16 * inside, 0.0, 255.0), 16) << column;
    }
    // The corner pixel is 2.5 away in both directions, about 3.5 in all, which gives about 71.
    // Column 1 of the middle row is 1.5 away and gives about 104.
    EXPECT_LT(field[0], field[row * width + 1]) << "a corner is farther out than an edge";
    delete[] field;

    KITE_REQUIRE_FONT(kSansFont);
    FontFreeType* made = font(kSansFont, 20, true);
    ASSERT_NE(made, nullptr);
    std::vector<unsigned char> page(FontAtlas::kPageWidth * FontAtlas::kPageHeight, 0);
    unsigned char* expected = FontFreeType::makeDistanceMap(block.data(), 10, 12);
    // copyGlyphToPage makes the field itself, so it gets the plain block and its size of 10 x 12,
    // not the grown one. In this mode it does not free the image, which matters because the block
    // belongs to a vector.
    made->copyGlyphToPage(page.data(), 30, 40, const_cast<unsigned char*>(block.data()), 10, 12);
    int written = 0;
    for (int y = 0; y < FontAtlas::kPageHeight; ++y) {
        for (int x = 0; x < FontAtlas::kPageWidth; ++x) {
            // The field covers columns 30 to 45 and rows 40 to 57. Every other pixel of the page
            // must still be 0.
            const bool inField = x >= 30 && x < 46 && y >= 40 && y < 58;
            const unsigned char want = inField ? expected[(y - 40) * 16 + (x - 30)] : 0;
            // Despite its name, the counter holds the pixels that differ from the expected value,
            // inside the field or outside it.
            if (page[y * FontAtlas::kPageWidth + x] != want) ++written;
        }
    }
    EXPECT_EQ(written, 0) << "the whole 16 x 18 field, rows 512 bytes apart, and nothing else";
    delete[] expected;

    int64_t glyphWidth = 0, glyphHeight = 0;
    Rect rect;
    int advance = 0;
    ASSERT_NE(made->renderGlyph(u'o', glyphWidth, glyphHeight, rect, advance), nullptr);
    EXPECT_GT(glyphWidth, 0);
    made->release();
}

// Images land inside the page buffer only: what would fall past the right or bottom edge is cut.
TEST_F(FontFreeTypeTest, CopiesStayInsideThePage) {
    KITE_REQUIRE_FONT(kSansFont);
    struct Mode {
        bool distanceField;
        int outline;
        int bytesPerPixel;
        int grow; // the distance field's extra pixels per dimension
    };
    struct Place {
        int x, y, width, height;
    };
    // Plain, outlined and distance field: only the outlined mode has two bytes per pixel, and only
    // the distance field grows the image, by 3 pixels on each side.
    const Mode modes[] = {{false, 0, 1, 0}, {false, 1, 2, 0}, {true, 0, 1, 6}};
    // The first image runs over the right and the bottom edge, the second is larger than the page,
    // the third leaves room for a single pixel, and the last crosses the bottom edge only.
    const Place places[] = {{500, 505, 20, 20}, {0, 0, 600, 600}, {511, 511, 3, 3}, {100, 490, 30, 40}};
    // Spare zero bytes behind the page, inside the same vector: a copy that runs a little past the
    // end changes them and fails a check, where it would otherwise write into foreign memory.
    constexpr size_t kGuard = 4096;
    for (const Mode& mode : modes) {
        FontFreeType* made = font(kSansFont, 12, mode.distanceField, mode.outline);
        ASSERT_NE(made, nullptr);
        for (const Place& place : places) {
            const size_t pageBytes = size_t{512} * 512 * mode.bytesPerPixel;
            std::vector<unsigned char> buffer(pageBytes + kGuard, 0);
            const size_t imageBytes = static_cast<size_t>(place.width) * place.height * mode.bytesPerPixel;
            auto* image = new unsigned char[imageBytes];
            std::fill(image, image + imageBytes, 255);
            made->copyGlyphToPage(buffer.data(), place.x, place.y, image, place.width, place.height);
            if (mode.outline == 0) delete[] image; // outlined images are freed by the copy

            EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<long>(pageBytes), buffer.end(),
                                    [](unsigned char b) { return b == 0; }))
                << "past the page at " << place.x << "," << place.y << " bpp " << mode.bytesPerPixel;
            // For x = 500 and width 20 the end is 520, or 526 for a distance field, and is cut to
            // 512, so columns 500 to 511 may be written.
            const int right = std::min(512, place.x + place.width + mode.grow);
            const int bottom = std::min(512, place.y + place.height + mode.grow);
            int outside = 0, inside = 0;
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x) {
                    const bool in = x >= place.x && x < right && y >= place.y && y < bottom;
                    // The first byte of a pixel is enough to tell whether it was written: the
                    // source image is 255 in every byte, borders included.
                    const bool set = buffer[(static_cast<size_t>(y) * 512 + x) * mode.bytesPerPixel] != 0;
                    if (set && !in) ++outside;
                    if (set && in) ++inside;
                }
            EXPECT_EQ(outside, 0) << "no row wraps into the next at " << place.x << "," << place.y;
            // Guards against a copy that avoids the edges by writing nothing. At (511, 511) one
            // pixel remains; for the distance field it is the corner of the field, about 71 and so
            // not zero.
            EXPECT_GT(inside, 0);
        }
        made->release();
    }
}

TEST_F(FontFreeTypeTest, ReleasingTheLibraryTwiceClosesItOnce) {
    KITE_REQUIRE_FONT(kSansFont);
    FontFreeType* made = font(kSansFont, 12);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(FontFreeType::isLibraryInitialized());
    // Released first, so that no font holds the library and the next call can close it at once.
    made->release();
    FontFreeType::releaseLibrary();
    EXPECT_FALSE(FontFreeType::isLibraryInitialized());
    // A second release with the library already closed must do nothing, so shutdown code may call
    // it more than once.
    FontFreeType::releaseLibrary();
    EXPECT_FALSE(FontFreeType::isLibraryInitialized());

    made = font(kSansFont, 12);
    ASSERT_NE(made, nullptr) << "the next font opens it again";
    EXPECT_TRUE(FontFreeType::isLibraryInitialized());

    // Fonts still alive keep their faces: the library closes after the last of them.
    FontFreeType* outlined = font(kSansFont, 12, false, 2);
    ASSERT_NE(outlined, nullptr);
    // With two fonts alive this is only a request: the library stays open after it and after the
    // first font goes, and closes with the second.
    FontFreeType::releaseLibrary();
    EXPECT_TRUE(FontFreeType::isLibraryInitialized());
    made->release();
    EXPECT_TRUE(FontFreeType::isLibraryInitialized());
    int64_t width = 0, height = 0;
    Rect rect;
    int advance = 0;
    // Rendering after the requested release shows that the remaining font still has a working
    // face. The blend is freed at once, as only the advance is of interest.
    delete[] outlined->renderGlyph(u'A', width, height, rect, advance);
    EXPECT_GT(advance, 0);
    outlined->release();
    EXPECT_FALSE(FontFreeType::isLibraryInitialized());
}

} // namespace
} // namespace kite
