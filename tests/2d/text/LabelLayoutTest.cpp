/*
 * Tests how a label turns text into lines, letter positions and quads. Most tests build a label
 * over a grid font with cells of 4 x 8 pixels, so expected positions are plain multiples of these.
 * They set the layout options, run the layout with updateContent() or through getContentSize(),
 * and compare the placements, the wrapped string or the atlas. Positions are measured upwards from
 * the bottom of the label, so the first line has the largest y. The clipping test needs real glyph
 * margins and uses a TrueType font.
 */
#include "2d/text/FontAtlas.h"
#include "renderer/TextureAtlas.h"

#include "2d/text/LabelTestSupport.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace kite {
namespace {

class LabelLayoutTest : public test::LabelTest {
protected:
    // Top-left corners of the laid-out letters that have a glyph.
    static std::vector<Vec2> letterCorners(const Label& label) {
        std::vector<Vec2> corners;
        for (int i = 0; i < label.getLetterCount(); ++i) {
            const LetterPlacement& letter = label.getLetterPlacements()[static_cast<size_t>(i)];
            // Newlines and letters missing from the font are skipped, so indexes into the result
            // differ from those of the text: in "ab\nc", 'c' is placement 3 but corner 2.
            if (letter.def.valid) corners.push_back(letter.position);
        }
        return corners;
    }
};

TEST_F(LabelLayoutTest, CountsLinesAtNewlinesButNotATrailingOne) {
    // A newline opens a line unless it is the last character: "\n\n" gets its second line from the
    // first newline and nothing from the other.
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 0}, {"abc", 1}, {"a\nb", 2}, {"a\n", 1}, {"\n\n", 2}, {"a\n\nb", 3}};
    for (const auto& c : cases) {
        Label* label = cellLabel(c.text);
        label->updateContent();
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.text;
    }
}

TEST_F(LabelLayoutTest, PlacesLinesFromTheTopWithAdvancesAndWritesOneQuadPerLetter) {
    Label* label = cellLabel("ab\ncd");
    const Size size = label->getContentSize();
    // Two letters of 4 across and two lines of 8 down.
    EXPECT_EQ(size, Size(8, 16));
    EXPECT_EQ(letterCorners(*label), (std::vector<Vec2>{{0, 16}, {4, 16}, {0, 8}, {4, 8}}));
    EXPECT_FALSE(label->getLetterPlacements()[2].def.valid);

    TextureAtlas* atlas = label->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 4);
    // The placement (0, 16) is the top-left corner, so the quad reaches down to y 8. Cell 65 is
    // 'a' minus the space, 97 - 32, and a row has 64 / 4 = 16 cells.
    const TexturedQuad& a = atlas->getQuads()[0];
    EXPECT_EQ(a.bl.vertices, Vec3(0, 8, 0));
    EXPECT_EQ(a.tr.vertices, Vec3(4, 16, 0));
    // 'a' is cell 65: column 1, row 4 of the 64 x 48 image.
    EXPECT_FLOAT_EQ(a.tl.texCoords.u, 4.0f / 64);
    EXPECT_FLOAT_EQ(a.tl.texCoords.v, 32.0f / 48);
}

TEST_F(LabelLayoutTest, FixedHeightKeepsWholeLinesAndPlacesThemByVerticalAlignment) {
    // 20 pixels hold 2.5 lines of 8: two lines of the four are laid out.
    const struct {
        TextVAlignment alignment;
        // Two lines fill 16 of the 20 pixels. The 4 left over go below them for TOP (20), half
        // above for CENTER (20 - 2 = 18) and all above for BOTTOM (16).
        float firstTop;
    } cases[] = {{TextVAlignment::TOP, 20}, {TextVAlignment::CENTER, 18}, {TextVAlignment::BOTTOM, 16}};
    for (const auto& c : cases) {
        Label* label = cellLabel("a\nb\nc\nd");
        label->setDimensions(0, 20);
        label->setVerticalAlignment(c.alignment);
        EXPECT_EQ(label->getContentSize().height, 20);
        EXPECT_EQ(letterCorners(*label), (std::vector<Vec2>{{0, c.firstTop}, {0, c.firstTop - 8}}))
            << static_cast<int>(c.alignment);
        // The length still counts the whole text, but 'c' at index 4 is on a line that was not
        // laid out and so has no sprite.
        EXPECT_EQ(label->getStringLength(), 7);
        EXPECT_EQ(label->getLetter(4), nullptr);
    }
}

TEST_F(LabelLayoutTest, WrapsAtTheLineWidth) {
    const struct {
        const char* text;
        // In pixels: 12 holds three letters, 20 holds five.
        unsigned width;
        bool breakWithoutSpace;
        const char* wrapped;
    } cases[] = {
        // The second word moves down; the space is dropped from the end of the first line.
        {"ab cd", 12, false, "ab\ncd"},
        {"ab cd ef", 20, false, "ab cd\nef"},
        // A word longer than the line stays whole and overflows.
        {"abcdef", 12, false, "abcdef"},
        {"abcdef", 12, true, "abc\ndef"},
        // Letters wider than the line each take a line of their own.
        {"abc", 2, true, "a\nb\nc"},
        // Newlines in the text stay.
        {"ab\ncd ef", 12, false, "ab\ncd\nef"},
    };
    for (const auto& c : cases) {
        Label* label = cellLabel(c.text);
        label->setMaxLineWidth(c.width);
        label->setLineBreakWithoutSpace(c.breakWithoutSpace);
        label->updateContent();
        // Wrapping writes its line breaks into the UTF-16 string itself, so that string can differ
        // from the text that was set.
        EXPECT_EQ(label->getUTF16String(), utf16(c.wrapped)) << c.text << " / " << c.width;
    }

    Label* label = cellLabel("ab cd");
    label->setMaxLineWidth(12);
    EXPECT_EQ(label->getContentSize(), Size(8, 16));
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(letterCorners(*label), (std::vector<Vec2>{{0, 16}, {4, 16}, {0, 8}, {4, 8}}));
}

TEST_F(LabelLayoutTest, WrapsCJKTextAtTheCharacterThatCrossesTheWidth) {
    Label* label = cellLabel("\xe4\xb8\x80\xe4\xb8\x81\xe4\xb8\x82\xe4\xb8\x83\xe4\xb8\x84", 0x4e00);
    // Room for three characters. The break comes without a space and without turning on
    // setLineBreakWithoutSpace().
    label->setMaxLineWidth(12);
    label->updateContent();
    EXPECT_EQ(label->getUTF16String(), std::u16string(u"\u4e00\u4e01\u4e02\n\u4e03\u4e04"));
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(LabelLayoutTest, LettersAfterCJKStartANewWord) {
    // Cells from U+2E7C: U+2E7C and U+2E7D are not CJK, U+2E80 and U+2E81 are.
    Label* label = cellLabel("\xe2\xba\x80\xe2\xba\x81\xe2\xb9\xbc\xe2\xb9\xbd", 0x2e7c);
    // 14 pixels hold three letters, and the fourth would end at 16. The break falls after the
    // second, not the third, because the last two letters form one word and move down together.
    label->setMaxLineWidth(14);
    label->updateContent();
    EXPECT_EQ(label->getUTF16String(), std::u16string(u"\u2e80\u2e81\n\u2e7c\u2e7d"));
}

TEST_F(LabelLayoutTest, AlignsEachLineToTheContentWidth) {
    const struct {
        TextHAlignment alignment;
        unsigned labelWidth;
        // The lines are 8 and 4 wide. In a width of 20, RIGHT starts them at 12 and 16, and CENTER
        // at (20 - 8) / 2 = 6 and (20 - 4) / 2 = 8.
        float firstLineX;
        float secondLineX;
        float contentWidth;
    } cases[] = {
        {TextHAlignment::LEFT, 0, 0, 0, 8},
        {TextHAlignment::CENTER, 0, 0, 2, 8},
        {TextHAlignment::RIGHT, 0, 0, 4, 8},
        // A wider label: the content takes its width.
        {TextHAlignment::RIGHT, 20, 12, 16, 20},
        {TextHAlignment::CENTER, 20, 6, 8, 20},
    };
    for (const auto& c : cases) {
        Label* label = cellLabel("ab\nc");
        label->setDimensions(c.labelWidth, 0);
        label->setHorizontalAlignment(c.alignment);
        EXPECT_EQ(label->getContentSize().width, c.contentWidth);
        const std::vector<Vec2> corners = letterCorners(*label);
        ASSERT_EQ(corners.size(), 3u);
        EXPECT_EQ(corners[0].x, c.firstLineX) << static_cast<int>(c.alignment) << " " << c.labelWidth;
        EXPECT_EQ(corners[2].x, c.secondLineX) << static_cast<int>(c.alignment) << " " << c.labelWidth;
    }
}

TEST_F(LabelLayoutTest, LetterWithoutGlyphTakesNoRoomAndIsLogged) {
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // escape before it.
    Label* label = cellLabel("a\xc3\xa9"
                             "b");
    // Has to exist before the layout runs, since the warning is logged there.
    test::LogCapture capture;
    label->updateContent();
    const std::vector<std::string> lines = capture.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("WARNING: can't find letter definition in font file for letter: ", 0), 0u);
    EXPECT_EQ(letterCorners(*label), (std::vector<Vec2>{{0, 8}, {4, 8}}));
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(label->getLetter(1), nullptr);
}

TEST_F(LabelLayoutTest, EmptyTextKeepsThePreviousLettersAndSize) {
    Label* label = cellLabel("abc");
    label->updateContent();
    label->setString("");
    label->updateContent();
    // The quads and the 12 x 8 size of "abc" remain, so neither tells a caller that the text is
    // now empty.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_EQ(label->getContentSize(), Size(12, 8));
}

TEST_F(LabelLayoutTest, KerningAndLineHeightMoveLetters) {
    Label* label = cellLabel("ab\nc");
    label->setAdditionalKerning(2);
    label->setLineHeight(10);
    label->updateContent();
    // 'b' moves from 4 to 4 + 2 = 6, and two lines of 10 put the tops at 20 and 10.
    EXPECT_EQ(letterCorners(*label), (std::vector<Vec2>{{0, 20}, {6, 20}, {0, 10}}));
}

TEST_F(LabelLayoutTest, ClipMarginsTrimTheFirstLineTopAndTheLastLineBottom) {
    KITE_LABEL_REQUIRE_FONT(test::kLabelSansFont);
    Label* plain = ttfLabel("ace\nxo", 20);
    Label* clipped = ttfLabel("ace\nxo", 20);
    clipped->setClipMarginEnabled(true);
    plain->updateContent();
    clipped->updateContent();

    // The smallest top offset of line 0 and the smallest bottom margin of the last line.
    FontAtlas* atlas = clipped->getFontAtlas();
    // Looks up letters the layout has already put in the atlas, so it must be called after
    // updateContent().
    auto def = [atlas](char16_t c) {
        LetterDefinition d;
        atlas->getLetterDefinition(c, d);
        return d;
    };
    const int top = static_cast<int>(std::min({def('a').offsetY, def('c').offsetY, def('e').offsetY}));
    const int bottom = std::min({def('x').clipBottom, def('o').clipBottom});
    // Without a real top margin the height check below could pass with nothing trimmed from the
    // first line.
    ASSERT_GT(top, 0);
    EXPECT_EQ(clipped->getContentSize().height,
              plain->getContentSize().height - static_cast<float>(top + bottom));
    // Indexes 0 and 4 are 'a' and 'x', one letter from each line. Both move down by the bottom
    // trim alone; the top trim lowers the content height without moving letters.
    for (int i : {0, 4}) {
        const float shift = plain->getLetterPlacements()[static_cast<size_t>(i)].position.y -
                            clipped->getLetterPlacements()[static_cast<size_t>(i)].position.y;
        EXPECT_EQ(shift, static_cast<float>(bottom)) << i;
    }
}

} // namespace
} // namespace kite
