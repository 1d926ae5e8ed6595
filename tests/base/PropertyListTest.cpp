/*
 * Checks both directions of the property list code: plist::parse builds a Value tree from XML
 * text, and plist::serialize writes such a tree as XML. The reading tests compare the parsed tree
 * with an expected one, with tables of integers and malformed texts run through a single check
 * each. Many writing tests feed the output back through the parser, so they rely on the reading
 * half being right; the layout test and the text searches judge the writer on its own.
 */
#include "base/PropertyList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace kite {
namespace {

using Type = Value::Type;

// Puts a body inside the XML declaration, document type and plist element, so that a test spells
// out only the part it is about. The body is not escaped or checked, which lets the malformed
// cases use it too.
std::string wrap(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
           R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"
           R"(<plist version="1.0">)" +
           body + "</plist>";
}

// Parses text that must be a property list.
Value parsed(const std::string& text) {
    Value root;
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded with the text and the caller goes on with whatever root parse left.
    EXPECT_TRUE(plist::parse(text.data(), text.size(), root)) << text;
    return root;
}

// Whatever the writer leaves out is missing from the result, so tests of dropped values compare
// with a smaller tree.
Value roundTrip(const Value& value) {
    return parsed(plist::serialize(value));
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(PropertyListRead, MapsEachKindAndLeavesOutDatesAndData) {
    Value root = parsed(wrap("<dict>"
                             "<key>flag</key><true/>"
                             "<key>count</key><integer>7</integer>"
                             "<key>ratio</key><real>0.5</real>"
                             "<key>name</key><string>x</string>"
                             "<key>when</key><date>2020-01-01T00:00:00Z</date>"
                             "<key>blob</key><data>AAEC</data>"
                             "</dict>"));
    // The date and data entries go together with their keys, so four of the six entries remain.
    ValueMap expected{
        {"flag", Value(true)}, {"count", Value(7)}, {"ratio", Value(0.5)}, {"name", Value("x")}};
    EXPECT_EQ(root, Value(expected));
    EXPECT_EQ(root.asValueMap().at("ratio").getType(), Type::DOUBLE);
}

TEST(PropertyListRead, ArrayRootSkipsDatesAndDataKeepingOrder) {
    Value root = parsed(wrap("<array><integer>1</integer><date>2020-01-01T00:00:00Z</date>"
                             "<false/><data>AAEC</data><string>three</string></array>"));
    // Skipped elements leave no gap: the first, third and fifth elements become indexes 0, 1 and
    // 2.
    EXPECT_EQ(root, Value(ValueVector{Value(1), Value(false), Value("three")}));
}

TEST(PropertyListRead, TextKeepsEntitiesCDataAndWhiteSpace) {
    Value root = parsed(wrap("<dict><key>a &amp; b</key><string> &lt;tag&gt; &#x20AC;\n</string>"
                             "<key>cdata</key><string><![CDATA[x<y]]></string>"
                             "<key>empty</key><string/></dict>"));
    const ValueMap& map = root.asValueMap();
    // The spaces at the start and the line feed at the end belong to the text and must not be
    // trimmed; the numeric entity becomes the UTF-8 bytes of its character.
    EXPECT_EQ(map.at("a & b").asString(), " <tag> \xE2\x82\xAC\n");
    // Inside CDATA the less-than sign is plain text and opens no tag.
    EXPECT_EQ(map.at("cdata").asString(), "x<y");
    EXPECT_EQ(map.at("empty"), Value(""));
}

TEST(PropertyListRead, DictWithoutPlistWrapperIsRead) {
    // A dictionary may be the root by itself, without the declaration or the plist element.
    EXPECT_EQ(parsed("<dict><key>k</key><integer>1</integer></dict>"), Value(ValueMap{{"k", Value(1)}}));
}

// Pairs the text inside an integer element with the int it must give once cut to 32 bits.
struct IntegerCase {
    const char* text;
    int expected;
};

class PropertyListInteger : public testing::TestWithParam<IntegerCase> {};

// Larger numbers wrap instead of failing. For example, 2147483648 is 0x80000000, which read as a
// signed int is INT_MIN; 4294967297 is 2^32 + 1, so only the 1 remains; and -2147483649 has the
// low bits 0x7FFFFFFF, which is INT_MAX.
TEST_P(PropertyListInteger, KeepsTheLow32Bits) {
    Value root = parsed(wrap(std::string("<array><integer>") + GetParam().text + "</integer></array>"));
    ASSERT_EQ(root.asValueVector().size(), 1u);
    EXPECT_EQ(root.asValueVector()[0], Value(GetParam().expected));
}

// The first rows show that white space around the number, a plus sign and hexadecimal digits are
// accepted. The last row is the largest unsigned 64-bit number, whose low half is all ones and so
// reads as -1; the number after it is among the malformed cases.
INSTANTIATE_TEST_SUITE_P(
    PropertyList, PropertyListInteger,
    testing::Values(IntegerCase{"7", 7}, IntegerCase{" -42\n", -42}, IntegerCase{"+5", 5},
                    IntegerCase{"0x1F", 31}, IntegerCase{"2147483647", INT_MAX},
                    IntegerCase{"2147483648", INT_MIN}, IntegerCase{"-2147483649", INT_MAX},
                    IntegerCase{"4294967297", 1}, IntegerCase{"9223372036854775807", -1},
                    IntegerCase{"-9223372036854775808", 0}, IntegerCase{"18446744073709551615", -1}));

TEST(PropertyListRead, RealsIncludingSpecialValues) {
    Value root = parsed(wrap("<array><real>-1.5e3</real><real> 2 </real><real>+infinity</real>"
                             "<real>-inf</real><real>nan</real></array>"));
    const ValueVector& reals = root.asValueVector();
    ASSERT_EQ(reals.size(), 5u);
    // Even the real written as a bare 2 must become a double and not an integer.
    for (const Value& real : reals) EXPECT_EQ(real.getType(), Type::DOUBLE);
    EXPECT_EQ(reals[0].asDouble(), -1500.0);
    EXPECT_EQ(reals[1].asDouble(), 2.0);
    EXPECT_EQ(reals[2].asDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reals[3].asDouble(), -std::numeric_limits<double>::infinity());
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(reals[4].asDouble()));
}

// Holds one text that parse must reject. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct MalformedCase {
    const char* name;
    std::string text;
};

class PropertyListMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(PropertyListMalformed, FailsWithANoneRoot) {
    // The root starts out filled, so a parse that fails but leaves its old content in place is
    // caught as well.
    Value root(ValueMap{{"stale", Value(1)}});
    EXPECT_FALSE(plist::parse(GetParam().text.data(), GetParam().text.size(), root));
    EXPECT_TRUE(root.isNull());
}

// A root must be a dictionary or an array, so a lone string fails. An unknown tag fails too, where
// dates and data are merely skipped. The integer 18446744073709551616 is 2^64, one more than the
// largest accepted. NestedFault shows that an error deep inside rejects the whole document instead
// of dropping the inner part. The binary case gives its length of 11 explicitly.
INSTANTIATE_TEST_SUITE_P(
    PropertyList, PropertyListMalformed,
    testing::Values(MalformedCase{"Empty", ""}, MalformedCase{"NotXml", "just some words"},
                    MalformedCase{"Unclosed", wrap("<dict><key>a</key><string>x</string>")},
                    MalformedCase{"Binary", std::string("bplist00\xD1\x01\x02", 11)},
                    MalformedCase{"EmptyPlist", wrap("")},
                    MalformedCase{"ScalarRoot", wrap("<string>x</string>")},
                    MalformedCase{"KeyWithoutValue", wrap("<dict><key>a</key></dict>")},
                    MalformedCase{"ValueWithoutKey", wrap("<dict><string>x</string></dict>")},
                    MalformedCase{"UnknownTag", wrap("<array><number>1</number></array>")},
                    MalformedCase{"BadInteger", wrap("<array><integer>1.5</integer></array>")},
                    MalformedCase{"EmptyInteger", wrap("<array><integer/></array>")},
                    MalformedCase{"IntegerBeyond64Bits",
                                  wrap("<array><integer>18446744073709551616</integer></array>")},
                    MalformedCase{"BadReal", wrap("<dict><key>r</key><real>half</real></dict>")},
                    MalformedCase{"NestedFault", wrap("<array><dict><key>k</key></dict></array>")}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(PropertyListRead, NullOrEmptyInputFails) {
    Value root(1);
    // The length claims ten bytes, so the null pointer has to be noticed before anything is read.
    EXPECT_FALSE(plist::parse(nullptr, 10, root));
    EXPECT_TRUE(root.isNull());
    // This text is a well-formed list, so only the length of 0 can make the parse fail.
    std::string text = wrap("<dict/>");
    EXPECT_FALSE(plist::parse(text.data(), 0, root));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(PropertyListWrite, WritesSortedKeysInTheStandardLayout) {
    ValueMap map{
        {"b", Value(ValueVector{Value(1), Value(true)})}, {"a", Value(0.25)}, {"c", Value(ValueMap{})}};
    // The keys are given as b, a, c and come out as a, b, c. The root dictionary is not indented,
    // each level inside it adds one tab, and the empty map shrinks to a single self-closing tag.
    EXPECT_EQ(plist::serialize(Value(map)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                            "<plist version=\"1.0\">\n"
                                            "<dict>\n"
                                            "\t<key>a</key>\n"
                                            "\t<real>0.25</real>\n"
                                            "\t<key>b</key>\n"
                                            "\t<array>\n"
                                            "\t\t<integer>1</integer>\n"
                                            "\t\t<true/>\n"
                                            "\t</array>\n"
                                            "\t<key>c</key>\n"
                                            "\t<dict/>\n"
                                            "</dict>\n"
                                            "</plist>\n");
}

TEST(PropertyListWrite, NestedVectorOfMapsRoundTrips) {
    ValueMap inner{{"name", Value("first")}, {"size", Value(3)}, {"tags", Value(ValueVector{Value("t")})}};
    // The empty vector must come back as an empty vector; an entry without content is not the same
    // as a missing one.
    ValueMap second{{"on", Value(false)}, {"empty", Value(ValueVector{})}};
    Value root(ValueMap{{"items", Value(ValueVector{Value(inner), Value(second)})}, {"count", Value(2)}});
    EXPECT_EQ(roundTrip(root), root);
    // Runs the same check with an array as the root.
    Value vectorRoot(ValueVector{Value(inner), Value(-9)});
    EXPECT_EQ(roundTrip(vectorRoot), vectorRoot);
}

TEST(PropertyListWrite, NumbersKeepTheirValues) {
    // This float has no exact decimal form of few digits, so the writer must print enough of them
    // for the value read back to narrow to the same float.
    const float smallFloat = 0.1f;
    // These are hard cases for decimal text: a third needs up to 17 significant digits, and 5e-324
    // is the smallest positive double.
    ValueMap map{{"float", Value(smallFloat)}, {"third", Value(1.0 / 3.0)},
                 {"huge", Value(1e300)},       {"tiny", Value(5e-324)},
                 {"minusZero", Value(-0.0)},   {"inf", Value(-std::numeric_limits<double>::infinity())},
                 {"min", Value(INT_MIN)}};
    const ValueMap back = roundTrip(Value(map)).asValueMap();
    ASSERT_EQ(back.size(), map.size());
    // The float comes back as a double, since a real element does not record the narrower type; it
    // is therefore compared through asFloat and not with the original entry.
    EXPECT_EQ(back.at("float").getType(), Type::DOUBLE);
    EXPECT_EQ(back.at("float").asFloat(), smallFloat);
    for (const char* key : {"third", "huge", "tiny", "minusZero", "inf"}) {
        EXPECT_EQ(back.at(key), map.at(key)) << key;
    }
    // Negative and positive zero compare equal, so the loop above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(back.at("minusZero").asDouble()));
    EXPECT_EQ(back.at("min"), Value(INT_MIN));
}

TEST(PropertyListWrite, LeavesOutNoneByteAndIntKeyMap) {
    // None, byte and integer-keyed map values are dropped at any depth shown here: in the
    // dictionary along with their keys, and in the list without leaving a place, so its three
    // items shrink to the 8.
    ValueMap map{{"none", Value()},
                 {"byte", Value(static_cast<unsigned char>(4))},
                 {"intKeys", Value(ValueMapIntKey{{1, Value(1)}})},
                 {"list", Value(ValueVector{Value(), Value(static_cast<unsigned char>(4)), Value(8)})},
                 {"kept", Value(1)}};
    std::string text = plist::serialize(Value(map));
    // Looking in the text itself shows that the key is not written either, as a key without a
    // value would make the output unreadable to parse.
    EXPECT_EQ(text.find("byte"), std::string::npos);
    EXPECT_EQ(text.find("none"), std::string::npos);
    EXPECT_EQ(roundTrip(Value(map)),
              Value(ValueMap{{"list", Value(ValueVector{Value(8)})}, {"kept", Value(1)}}));
}

TEST(PropertyListWrite, EscapesMarkupAndKeepsWhiteSpace) {
    // XML readers turn a raw carriage return into a line feed, so the text with both comes back
    // unchanged only if the carriage returns are written in a form that survives. The text of
    // three spaces checks that white space alone is not taken for layout.
    ValueMap map{{"<&>", Value("a<b & c>d")},
                 {"spaces", Value("   ")},
                 {"lines", Value("\nx\r\ny\r")},
                 {"tab", Value("\t")}};
    std::string text = plist::serialize(Value(map));
    EXPECT_NE(text.find("<key>&lt;&amp;&gt;</key>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string>a&lt;b &amp; c&gt;d</string>"), std::string::npos) << text;
    EXPECT_EQ(roundTrip(Value(map)), Value(map));
}

// One text, with written telling whether the writer must keep it.
struct TextCase {
    const char* name;
    std::string text;
    bool written;
};

class PropertyListText : public testing::TestWithParam<TextCase> {};

TEST_P(PropertyListText, OnlyValidUTF8IsWritten) {
    const TextCase& c = GetParam();
    // The text is tried in three places: as a map value, as part of a key and as a list item. If
    // it is invalid, both map entries disappear, while the list stays and is empty; if it is
    // valid, the whole tree comes back.
    Value root(ValueMap{
        {"value", Value(c.text)}, {c.text + "key", Value(1)}, {"list", Value(ValueVector{Value(c.text)})}});
    ValueMap expected{{"list", Value(ValueVector{})}};
    if (c.written) {
        expected = root.asValueMap();
    }
    EXPECT_EQ(roundTrip(root), Value(expected));
}

// The rows marked false each break UTF-8 in a different way, such as a stray continuation byte, an
// encoding longer than needed, a surrogate or a sequence that stops early. LastCodePoint and
// BeyondUnicode lie on either side of the upper limit.
INSTANTIATE_TEST_SUITE_P(
    PropertyList, PropertyListText,
    testing::Values(
        TextCase{"Ascii", "plain", true}, TextCase{"TwoBytes", "\xC3\xA9", true},
        TextCase{"ThreeBytes", "\xE2\x82\xAC", true}, TextCase{"FourBytes", "\xF0\x9D\x84\x9E", true},
        TextCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", true}, TextCase{"LoneContinuation", "a\x80", false},
        TextCase{"Overlong", "\xC0\xAF", false}, TextCase{"OverlongThreeBytes", "\xE0\x80\xAF", false},
        TextCase{"Surrogate", "\xED\xA0\x80", false}, TextCase{"BeyondUnicode", "\xF4\x90\x80\x80", false},
        TextCase{"Truncated", "\xE2\x82", false}, TextCase{"FiveByteLead", "\xF8\x88\x80\x80\x80", false}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(PropertyListWrite, TextIsCutAtAZeroByte) {
    // The explicit lengths carry the zero bytes into the strings; without them, the literals would
    // already end at the k and the v.
    Value root(ValueMap{{std::string("k\0tail", 6), Value(std::string("v\0w", 3))},
                        {std::string("k\0other", 7), Value(2)}});
    // Both keys become "k"; the one whose full key sorts first ("k\0other") is kept.
    EXPECT_EQ(roundTrip(root), Value(ValueMap{{"k", Value(2)}}));
    Value text(ValueVector{Value(std::string("v\0w", 3))});
    EXPECT_EQ(roundTrip(text), Value(ValueVector{Value("v")}));
}

} // namespace
} // namespace kite
