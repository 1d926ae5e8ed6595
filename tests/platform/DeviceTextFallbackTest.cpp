// Characters the font lacks come from a fallback face that has them.
#include "platform/DeviceTextSupport.h"
#include "platform/FontTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::Bitmap;
using test::definition;
using test::inkInColumns;
using test::render;

// FNV-1a over the size and the bytes of a bitmap.
uint64_t checksumOf(const Bitmap& b) {
    uint64_t hash = 1469598103934665603ull;
    const auto mixIn = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (int value : {b.width, b.height})
        for (int shift = 0; shift < 32; shift += 8) mixIn(static_cast<unsigned char>(value >> shift));
    for (int64_t i = 0; i < b.data.getSize(); ++i) mixIn(b.data.getBytes()[i]);
    return hash;
}

bool sameBitmap(const Bitmap& a, const Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.data.getSize() == b.data.getSize() &&
           std::memcmp(a.data.getBytes(), b.data.getBytes(), size_t(a.data.getSize())) == 0;
}

// A text's characters (UTF-8) and where each one's cell starts and ends on the canvas: the
// widths of the text up to before and up to after it.
struct Cell {
    std::string character;
    int left = 0;
    int right = 0;
};

std::vector<Cell> cellsOf(const std::string& text, const FontDefinition& d) {
    std::vector<Cell> cells;
    size_t begin = 0;
    int left = 0;
    for (size_t end = 1; end <= text.size(); ++end) {
        if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        const int right = render(text.substr(0, end).c_str(), d).width;
        cells.push_back({text.substr(begin, end - begin), left, right});
        begin = end;
        left = right;
    }
    return cells;
}

// Three bytes of UTF-8 from U+3000 up: the wide (CJK) characters of the texts below.
bool isWide(const std::string& character) {
    return character.size() == 3 && static_cast<unsigned char>(character[0]) >= 0xE3;
}

constexpr const char* kChineseTexts[] = {
    "Ab\xE6\xAD\xA3\xE5\x9C\xA8x", // Ab正在x
    "\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96,\xE8\xAF\xB7\xE7\xA8\x8D\xE5\x80\x99...",
    "\xE6\x8F\x90\xE7\xA4\xBA", // 提示
};

// Each Chinese character in a text set in a Latin font comes from the fallback face: a full
// em wide, with ink in its own cell, on the Latin font's lines.
TEST(DeviceTextFallbackTest, ChineseCharactersInALatinFontDrawFromTheFallbackFace) {
    constexpr int kSize = 20;
    const FontDefinition arial = definition("Arial", kSize);
    const int lineHeight = render("Ab", arial).height;
    for (const char* text : kChineseTexts) {
        SCOPED_TRACE(text);
        const Bitmap whole = render(text, arial);
        ASSERT_FALSE(whole.data.isNull());
        EXPECT_EQ(whole.height, lineHeight);
        const std::vector<Cell> cells = cellsOf(text, arial);
        for (const Cell& cell : cells) {
            SCOPED_TRACE(cell.character);
            EXPECT_GT(cell.right, cell.left);
            if (!isWide(cell.character)) continue;
            EXPECT_GE(cell.right - cell.left, kSize * 9 / 10);
            EXPECT_LE(cell.right - cell.left, kSize + 2);
            EXPECT_GT(inkInColumns(whole, cell.left + 1, cell.right - 1), kSize);
        }
        EXPECT_EQ(cells.back().right, whole.width);
    }

    // Outlined, the fallback glyphs are stroked too.
    FontDefinition outlined = arial;
    outlined._stroke._strokeEnabled = true;
    outlined._stroke._strokeSize = 1.0f;
    const Bitmap plain = render(kChineseTexts[2], arial);
    const Bitmap stroked = render(kChineseTexts[2], outlined);
    EXPECT_EQ(stroked.width, plain.width + 2);
    EXPECT_GT(inkInColumns(stroked, 0, stroked.width), inkInColumns(plain, 0, plain.width) + 2 * kSize);
}

// Fallback faces are shared between texts: each text draws at its own size, whatever size the
// text before it used.
TEST(DeviceTextFallbackTest, FallbackGlyphsFollowEachTextsSize) {
    const char* text = kChineseTexts[2];
    const Bitmap small = render(text, definition("Arial", 20));
    const Bitmap large = render(text, definition("Helvetica", 40));
    const Bitmap smallAgain = render(text, definition("Arial", 20));
    ASSERT_FALSE(small.data.isNull());
    EXPECT_NEAR(large.width, 2 * small.width, 2);
    EXPECT_TRUE(sameBitmap(small, smallAgain));
    // The fallback face's own size does not leak into the Latin font's metrics.
    EXPECT_EQ(render("Ab", definition("Arial", 20)).height, small.height);
}

// A character that no installed face has is drawn as the font's missing-glyph box, beside
// characters from the font and from the fallback face.
TEST(DeviceTextFallbackTest, CharacterNoFaceHasDrawsTheMissingGlyphBox) {
    const FontDefinition arial = definition("Arial", 20);
    // U+10FFFD and U+10FFFC: private use, in no font.
    const std::vector<Cell> cells = cellsOf("A\xF4\x8F\xBF\xBD\xE6\x8F\x90", arial);
    const Bitmap b = render("A\xF4\x8F\xBF\xBD\xE6\x8F\x90", arial);
    ASSERT_EQ(cells.size(), 3u);
    ASSERT_FALSE(b.data.isNull());
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.left);
        EXPECT_GT(cell.right, cell.left);
        EXPECT_GT(inkInColumns(b, cell.left + 1, cell.right - 1), 10);
    }
    // Both missing characters draw the same box, again and again.
    const Bitmap box = render("\xF4\x8F\xBF\xBD", arial);
    EXPECT_TRUE(sameBitmap(box, render("\xF4\x8F\xBF\xBC", arial)));
    EXPECT_TRUE(sameBitmap(box, render("\xF4\x8F\xBF\xBD", arial)));
}

// A character neither the font nor the fallback family has comes from an installed font that
// fontconfig says covers it.
TEST(DeviceTextFallbackTest, CharacterOnlyAnotherInstalledFontHasDrawsFromThatFont) {
    const char32_t script = U'\U0001D49C'; // mathematical script capital A
    if (platform::FontTable::findFontCovering(script).empty())
        GTEST_SKIP() << "no installed font covers U+1D49C";
    const FontDefinition arial = definition("Arial", 20);
    const Bitmap covered = render("\xF0\x9D\x92\x9C", arial);
    const Bitmap missing = render("\xF4\x8F\xBF\xBD", arial);
    ASSERT_FALSE(covered.data.isNull());
    EXPECT_FALSE(sameBitmap(covered, missing));
    EXPECT_GT(inkInColumns(covered, 0, covered.width), 10);
    EXPECT_EQ(covered.height, render("A", arial).height);
}

// Latin-only text is drawn by the font's own face alone, exactly as before fallback faces:
// the checksums were recorded from that face alone (DejaVu Sans and Debian's FreeType).
TEST(DeviceTextFallbackTest, LatinTextKeepsItsBitmap) {
    struct Case {
        const char* text;
        const char* font;
        int size;
        float boxWidth;
        float stroke;
        uint64_t checksum;
    } kCases[] = {
        {"Hello, World", "Arial", 20, 0.0f, 0.0f, 0x20778b0f5a8b57b2ull},
        {"Quiz 0123 (.,;!) ~", "Helvetica", 31, 0.0f, 1.5f, 0x95842093221d2954ull},
        {"one two three four", "Arial", 18, 60.0f, 0.0f, 0x1616638db648d5b3ull},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        FontDefinition d = definition(c.font, c.size);
        d._dimensions = Size(c.boxWidth, 0);
        d._stroke._strokeEnabled = c.stroke > 0.0f;
        d._stroke._strokeSize = c.stroke;
        const Bitmap b = render(c.text, d, Device::TextAlign::CENTER);
        ASSERT_FALSE(b.data.isNull());
        EXPECT_EQ(checksumOf(b), c.checksum);
    }
}

} // namespace
} // namespace kite
