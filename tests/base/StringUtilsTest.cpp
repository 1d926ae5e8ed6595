/*
 * Checks the text helpers: bounded formatting, strict conversion between UTF-8 and UTF-16,
 * classification and trimming of UTF-16 units, number parsing, the ASCII scan and hex output. Most
 * tests walk a table whose rows sit on both sides of a limit, so a shifted bound shows up as one
 * failing row. The conversions come in two forms, one filling a string and reporting success, the
 * other returning a new array or null, and they differ in what they leave behind on failure.
 */
#include "base/StringUtils.h"
#include "math/DecimalText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

// The result holds at most 102399 bytes: a text of 102399 is kept whole, while 102400 loses its
// last byte and 300000 is cut to the same 102399. Longer text is cut without an error.
TEST(StringUtilsTest, FormatKeepsTextUpToTheLimit) {
    EXPECT_EQ(StringUtils::format("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(StringUtils::format("a%cb", 0), "a") << "up to the first zero byte";

    struct Case {
        size_t length;
        size_t kept;
    } cases[] = {
        {1023, 1023}, {1024, 1024}, {50000, 50000}, {102399, 102399}, {102400, 102399}, {300000, 102399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        const std::string formatted = StringUtils::format("%s", text.c_str());
        EXPECT_EQ(formatted.size(), c.kept);
        EXPECT_EQ(formatted, text.substr(0, c.kept));
    }
}

// Strict UTF-8: the conversion and the code point count agree on what is well-formed.
struct UTF8Case {
    const char* name;
    std::string utf8;
    bool ok;
    std::u16string utf16;
    // Counts whole code points, not units, so a surrogate pair counts as 1. It also goes past a
    // zero byte where the conversion stops: the embeddedZero row converts to one unit but counts
    // 3.
    int count; // code points; 0 for ill-formed text
};

class UTF8Test : public ::testing::TestWithParam<UTF8Case> {};

TEST_P(UTF8Test, ConvertsAndCountsStrictly) {
    const UTF8Case& c = GetParam();
    // Ill-formed input must leave the output as it was, so it starts with a text that no row
    // produces.
    std::u16string out = u"unchanged";
    EXPECT_EQ(StringUtils::UTF8ToUTF16(c.utf8, out), c.ok);
    EXPECT_EQ(out, c.ok ? c.utf16 : u"unchanged");
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(c.utf8), c.count);
}

// The good rows sit at the edges of each length. For example E2 82 AC gives 0x2000 + 0x80 + 0x2C =
// 0x20AC, and F0 9F 98 80 gives 0x1F600, which becomes the pair D83D DE00. The bad rows cover
// forms longer than needed, ED A0 80 which would decode to the surrogate D800, F4 90 80 80 which
// would be 0x110000, one past the highest code point, and sequences that are broken or cut.
INSTANTIATE_TEST_SUITE_P(
    Texts, UTF8Test,
    ::testing::Values(UTF8Case{"empty", "", true, u"", 0}, UTF8Case{"ascii", "Az", true, u"Az", 2},
                      UTF8Case{"mixed",
                               "\xC3\xA9"
                               "ab",
                               true, u"\u00E9ab", 3},
                      UTF8Case{"threeByte", "\xE2\x82\xAC", true, u"\u20AC", 1},
                      UTF8Case{"lastBeforeSurrogates", "\xED\x9F\xBF", true, u"\uD7FF", 1},
                      UTF8Case{"fourByte", "\xF0\x9F\x98\x80", true, u"\xD83D\xDE00", 1},
                      UTF8Case{"highest", "\xF4\x8F\xBF\xBF", true, u"\xDBFF\xDFFF", 1},
                      UTF8Case{"embeddedZero", std::string("a\0b", 3), true, u"a", 3},
                      UTF8Case{"overlongZero", "\xC0\x80", false, u"", 0},
                      UTF8Case{"overlongThree", "\xE0\x80\xAF", false, u"", 0},
                      UTF8Case{"overlongFour", "\xF0\x8F\xBF\xBF", false, u"", 0},
                      UTF8Case{"encodedSurrogate", "\xED\xA0\x80", false, u"", 0},
                      UTF8Case{"aboveMaximum", "\xF4\x90\x80\x80", false, u"", 0},
                      UTF8Case{"leadF5", "\xF5\x80\x80\x80", false, u"", 0},
                      UTF8Case{"loneContinuation", "a\x80", false, u"", 0},
                      UTF8Case{"badContinuation", "\xC3\x28", false, u"", 0},
                      UTF8Case{"cutShort", "ab\xE2\x82", false, u"", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A leading FEFF is dropped. A leading FFFE means the units are byte-swapped, so 4100 is read as
// 0041, the letter A, and AC20 as 20AC. A high surrogate without a low one after it, or a low one
// on its own, fails.
TEST(StringUtilsTest, UTF16ToUTF8HonoursByteOrderMarksAndRejectsLoneSurrogates) {
    struct Case {
        std::u16string utf16;
        bool ok;
        std::string utf8;
    } cases[] = {
        {u"", true, ""},
        {u"\xFEFF"
         u"A",
         true, "A"},
        {u"\xFFFE\x4100", true, "A"},
        {u"\xFFFE\xAC20", true, "\xE2\x82\xAC"},
        {u"\xFEFF", true, ""},
        {u"\xD83D\xDE00", true, "\xF0\x9F\x98\x80"},
        {u"\u00E9\u20AC", true, "\xC3\xA9\xE2\x82\xAC"},
        {u"\xD800", false, ""},
        {u"a\xD83D", false, ""},
        {u"\xDE00"
         u"a",
         false, ""},
        {u"\xD83D"
         u"a",
         false, ""},
    };
    for (const Case& c : cases) {
        // Unlike the other direction, failure clears the output: the old text must be gone in the
        // bad rows too.
        std::string out = "previous";
        EXPECT_EQ(StringUtils::UTF16ToUTF8(c.utf16, out), c.ok);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(StringUtilsTest, ClassifiesUnits) {
    for (char16_t space :
         {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(StringUtils::isUnicodeSpace(space)) << std::hex << int(space);
    }
    // Close neighbours of the accepted spaces, such as 200B right after 200A, and FEFF, which does
    // not count as a space here.
    for (char16_t other : {0x08, 0x0E, 0x41, 0x200B, 0x2027, 0xFEFF}) {
        EXPECT_FALSE(StringUtils::isUnicodeSpace(other)) << std::hex << int(other);
    }
    // The values are the first and last units of seven ranges, such as AC00 to D7AF; the next loop
    // takes units just outside, such as ABFF and D7B0.
    for (char16_t cjk : {0x2E80, 0x2FDF, 0x2FF0, 0x30FF, 0x3100, 0x4DFF, 0x4E00, 0x9FBF, 0xAC00, 0xD7AF,
                         0xF900, 0xFAFF, 0xFE30, 0xFE4F}) {
        EXPECT_TRUE(StringUtils::isCJKUnicode(cjk)) << std::hex << int(cjk);
    }
    for (char16_t other : {0x2E7F, 0x2FE0, 0x9FC0, 0xABFF, 0xD7B0, 0xFE50, 0x41}) {
        EXPECT_FALSE(StringUtils::isCJKUnicode(other)) << std::hex << int(other);
    }
}

TEST(StringUtilsTest, TrimsTrailingWhiteSpace) {
    using Units = std::vector<char16_t>;
    // Space inside or in front of the text stays, the wide space 3000 is trimmed like a plain one,
    // and a vector of nothing but spaces becomes empty.
    struct Case {
        Units in, out;
    } cases[] = {
        {{u' ', u' '}, {}},
        {{u'x', u' ', 0x3000}, {u'x'}},
        {{u' ', u'x'}, {u' ', u'x'}},
        {{u'x', u' ', u'y', u'\n'}, {u'x', u' ', u'y'}},
        {{}, {}},
    };
    for (Case& c : cases) {
        StringUtils::trimUTF16Vector(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

// The scan answers with an index into the units, or -1 when they are empty or all equal to the
// given one.
TEST(StringUtilsTest, FindsTheLastUnitThatDiffers) {
    struct Case {
        std::vector<char16_t> units;
        int index;
    } cases[] = {{{u'a', u' ', u' '}, 0}, {{u' ', u'b'}, 1}, {{u' ', u' '}, -1}, {{}, -1}};
    for (const Case& c : cases) EXPECT_EQ(StringUtils::getIndexOfLastNotChar16(c.units, u' '), c.index);
}

TEST(StringUtilsTest, UTF8ToUTF16Array) {
    // A null text gives a null result. Other results are new arrays the caller must free with
    // delete[], which is why the tests put them in unique_ptr of an array type.
    EXPECT_EQ(cc_utf8_to_utf16(nullptr), nullptr);

    int count = -1;
    std::unique_ptr<char16_t[]> whole(cc_utf8_to_utf16("a\xC3\xA9", -1, &count));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::u16string(whole.get()), u"a\u00E9");
    EXPECT_EQ(count, 2);

    // With an explicit length the input needs no closing zero byte, yet the result still gets a
    // closing zero unit, which the string comparison below relies on.
    const char unterminated[] = {'a', 'b', 'c'};
    std::unique_ptr<char16_t[]> prefix(cc_utf8_to_utf16(unterminated, 2, &count));
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(std::u16string(prefix.get()), u"ab") << "only the given bytes";
    EXPECT_EQ(count, 2);

    // A failed conversion must not touch the count, so 99 has to survive both calls. The second
    // one cuts the two-byte C3 A9 after its first byte.
    count = 99;
    EXPECT_EQ(cc_utf8_to_utf16("\xC0\x80", -1, &count), nullptr);
    EXPECT_EQ(cc_utf8_to_utf16("a\xC3\xA9", 2, &count), nullptr) << "the cut sequence is ill-formed";
    EXPECT_EQ(count, 99);
}

TEST(StringUtilsTest, UTF16ToUTF8Array) {
    EXPECT_EQ(cc_utf16_to_utf8(nullptr), nullptr);
    // A length of -1 reads up to the zero unit, so the z behind it must not appear; a length of 1
    // stops after the a.
    const char16_t units[] = {u'a', 0x00E9, 0, u'z'};
    std::unique_ptr<char[]> toZero(cc_utf16_to_utf8(units, -1));
    ASSERT_NE(toZero, nullptr);
    EXPECT_STREQ(toZero.get(), "a\xC3\xA9");
    std::unique_ptr<char[]> counted(cc_utf16_to_utf8(units, 1));
    ASSERT_NE(counted, nullptr);
    EXPECT_STREQ(counted.get(), "a");

    const char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_EQ(cc_utf16_to_utf8(lone, -1), nullptr);
}

// Further fraction digits are cut, not rounded: 1.123456789 gives 1.1234567, where rounding would
// give 1.1234568. Null and text without a number give 0, and text after the number is ignored.
TEST(StringUtilsTest, AtofKeepsSevenFractionDigits) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.123456789", 1.1234567}, {nullptr, 0.0}, {"  2.5", 2.5}, {"3.25junk", 3.25},
        {"-0.00000009", -0.0},      {"42", 42.0},   {"junk", 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(utils::atof(c.text), c.value) << (c.text ? c.text : "null");
}

// A high byte is found at every place of a word-wide scan: in a whole word, in the tail after the
// last word, first and last.
TEST(StringUtilsTest, IsAsciiFindsAHighByteAnywhere) {
    // The lengths lie around multiples of 8, so the scan meets no whole word, exactly one or two,
    // and words followed by a tail of 1 or 7 bytes.
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 23u}) {
        std::string text(length, 'a');
        EXPECT_TRUE(StringUtils::isAscii(text.data(), text.size())) << length;
        for (size_t at = 0; at < length; ++at) {
            std::string high = text;
            high[at] = char(0xE9);
            EXPECT_FALSE(StringUtils::isAscii(high.data(), high.size())) << length << " at " << at;
            // The length ends right before the high byte, so this fails if the scan reads a whole
            // word beyond the asked range.
            EXPECT_TRUE(StringUtils::isAscii(high.data(), at)) << "only the bytes asked for";
        }
    }
    EXPECT_TRUE(StringUtils::isAscii("a\0b", 3)) << "a zero byte is ASCII";
}

TEST(StringUtilsTest, LowerHexWritesTwoDigitsPerByte) {
    // Bytes below 0x10 need their leading zero: 0x0f must become 0f, not f.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(StringUtils::lowerHex(bytes, sizeof bytes), "000fa0ff5c");
    EXPECT_EQ(StringUtils::lowerHex(bytes, 0), "");
}

} // namespace
} // namespace kite
