/*
 * Checks which glyph text a font reports for its glyph set. PlainFont returns null for the atlas
 * and the kernings, so what is tested is the state that Font itself stores. One test pins the two
 * fixed sets by position, and the other drives a single font through a table of settings and reads
 * the text back.
 */
#include "2d/text/Font.h"

#include "base/StringUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kite {
namespace {

// The smallest concrete font.
class PlainFont : public Font {
public:
    FontAtlas* createFontAtlas() override { return nullptr; }
    int* getKernings(const std::u16string&, int&) const override { return nullptr; }
};

TEST(FontTest, FixedGlyphSetsHoldTheirCharactersInOrder) {
    std::u16string nehe, ascii;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16(Font::glyphSetNEHE(), nehe));
    ASSERT_TRUE(StringUtils::UTF8ToUTF16(Font::glyphSetASCII(), ascii));
    // '!' (0x21) to '~' (0x7E) are 94 characters at 0 to 93; the space follows them, which makes
    // 95.
    ASSERT_EQ(nehe.size(), 95u);
    EXPECT_EQ(nehe.front(), u'!');
    EXPECT_EQ(nehe[93], u'~');
    EXPECT_EQ(nehe.back(), u' ');
    // 94 characters up to '~', 94 more from U+00A1 to U+00FE at 94 to 187, then the space: 189.
    ASSERT_EQ(ascii.size(), 189u);
    EXPECT_EQ(ascii.substr(0, 3), u"\"!#");
    EXPECT_EQ(ascii[93], u'~');
    EXPECT_EQ(ascii[94], u'\u00A1');
    EXPECT_EQ(ascii[187], u'\u00FE');
    EXPECT_EQ(ascii.back(), u' ');
}

TEST(FontTest, GlyphSetDecidesTheText) {
    struct Case {
        GlyphSet glyphSet;
        const char* custom;
        const char* expected; // null: none
    };
    const Case cases[] = {
        {GlyphSet::ASCII, nullptr, Font::glyphSetASCII()},
        {GlyphSet::NEHE, "abc", Font::glyphSetNEHE()},
        {GlyphSet::CUSTOM, "abc", "abc"},
        {GlyphSet::DYNAMIC, "xy", "xy"},
        {GlyphSet::CUSTOM, nullptr, nullptr},
        {GlyphSet::DYNAMIC, nullptr, nullptr},
    };
    PlainFont font;
    EXPECT_EQ(font.getGlyphSet(), GlyphSet::ASCII);
    EXPECT_STREQ(font.getGlyphSetText(), Font::glyphSetASCII());
    EXPECT_EQ(font.getMaxHeight(), 0);
    // One font takes all the cases in turn, so the null cases at the end also show that the
    // earlier "xy" is not left behind.
    for (const Case& c : cases) {
        std::string custom = c.custom ? c.custom : "";
        font.setGlyphSet(c.glyphSet, c.custom ? custom.c_str() : nullptr);
        custom.assign(custom.size(), '?'); // the font keeps its own copy
        EXPECT_EQ(font.getGlyphSet(), c.glyphSet);
        if (c.expected) {
            EXPECT_STREQ(font.getGlyphSetText(), c.expected) << static_cast<int>(c.glyphSet);
        } else {
            EXPECT_EQ(font.getGlyphSetText(), nullptr) << static_cast<int>(c.glyphSet);
        }
    }
}

} // namespace
} // namespace kite
