/*
 * Runs the in-place JSON scanner and rapidjson over the same texts and demands the same verdict
 * and the same value. Each text is copied twice, since both sides work in a writable buffer;
 * expectAlike parses one copy with the documents' flags, lets the scanner fill a Document from the
 * other, and compares the failure state before same walks the two values side by side. Further
 * tests cover deep nesting, where the verdict alone is compared, and skipValue, which checks a
 * value without handing one out.
 */
#include "scene/JsonScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kite::studio {
namespace {

// Equal kind, number flags and value, strings by their bytes, members and elements in order.
bool same(const rapidjson::Value& a, const rapidjson::Value& b) {
    // rapidjson has separate types for true and false, so this line alone settles booleans and
    // null, which then fall through to the last return.
    if (a.GetType() != b.GetType()) return false;
    if (a.IsNumber()) {
        // A number carries several flags at once: 5 is Int, Uint, Int64 and Uint64, while -5 is
        // Int and Int64. Comparing them all catches a number stored in another width even if it
        // reads the same.
        if (a.IsInt() != b.IsInt() || a.IsUint() != b.IsUint() || a.IsInt64() != b.IsInt64() ||
            a.IsUint64() != b.IsUint64() || a.IsDouble() != b.IsDouble())
            return false;
        // 0.0 == -0.0 holds, so the sign bit is compared as well.
        if (a.IsDouble())
            return a.GetDouble() == b.GetDouble() &&
                   std::signbit(a.GetDouble()) == std::signbit(b.GetDouble());
        // IsUint64 is set for every non-negative integer, so GetInt64 is reached for negative
        // ones.
        return a.IsUint64() ? a.GetUint64() == b.GetUint64() : a.GetInt64() == b.GetInt64();
    }
    if (a.IsString())
        return a.GetStringLength() == b.GetStringLength() &&
               std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        // Members are paired by position, not by name, so both entries of {"a": 1, "a": 2} must be
        // kept, in order. The equal counts checked above let x's end serve for y too.
        for (auto x = a.MemberBegin(), y = b.MemberBegin(); x != a.MemberEnd(); ++x, ++y)
            if (!same(x->name, y->name) || !same(x->value, y->value)) return false;
        return true;
    }
    return true;
}

// Document::Populate calls this with the document as the handler. On true it takes over the value
// built on its stack; on false the document stays null.
struct Scan {
    JsonScanner& scanner;
    bool operator()(rapidjson::Document& document) { return scanner.value(document); }
};

// The documents' parser and the scanner on the same text: both refuse it, or both give the same
// value (compared when compare is set; deep values are not, the comparison recurses).
void expectAlike(const std::string& text, bool compare = true) {
    // In-situ parsing leaves the document's strings pointing into this buffer, so it has to live
    // until the comparison is done.
    std::string parsed = text;
    rapidjson::Document expected;
    expected.ParseInsitu<kJsonParseFlags>(parsed.data());
    std::string scanned = text;
    JsonScanner scanner(scanned.data());
    rapidjson::Document actual;
    Scan scan{scanner};
    actual.Populate(scan);
    ASSERT_EQ(scanner.failed(), expected.HasParseError()) << text;
    if (compare && !expected.HasParseError()) {
        EXPECT_TRUE(same(actual, expected)) << text;
    }
}

TEST(JsonScanner, AcceptsAndConvertsAsTheDocumentsParser) {
    const std::vector<std::string> texts = {
        // Structure.
        "{}",
        "[]",
        " \t\r\n{ \"a\" : [ 1 , { } , [ ] ] } ",
        R"({"a": 1, "a": 2})",
        "[1,]",
        R"({"a": 1,})",
        R"({"a"})",
        R"({"a":})",
        "{1: 2}",
        "[1 2]",
        R"({"a": 1 "b": 2})",
        "",
        "   ",
        R"({"a": 1} trailing)",
        "]",
        "}",
        "[",
        R"({"a")",
        ",",
        R"(["a",,"b"])",
        "\xEF\xBB\xBF{}",
        // Literals.
        "[true, false, null]",
        "tru",
        "[nul]",
        "nullx",
        "[nullx]",
        "[True]",
        // Numbers.
        "[0, -0, 1, -1, 123456789, -123456789, 1234567890, -1234567890]",
        "[2147483647, 2147483648, -2147483648, -2147483649, 4294967295, 4294967296]",
        "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
        "[18446744073709551615, 18446744073709551616, 123456789012345678901234567890]",
        "[1e3, 1E+3, 1.5e-3, 0.1, -0.0, 1e308, 2.2250738585072014e-308, 0.30000000000000004]",
        "[1.7976931348623157e308, 4.9e-324, 1e-400, 123.456e-7, 00]",
        "[1e400]",
        "[-1e400]",
        "-",
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[1e+]",
        "[01]",
        "[+1]",
        "[0x10]",
        "[-a]",
        "01",
        "1.5",
        "-7",
        // Strings.
        R"(["\"\\\/\b\f\n\r\t"])",
        R"(["\u0041\u00e9\u20AC\uFFFF"])",
        R"(["\uD83D\uDE00"])",
        R"(["\uDC00"])",
        R"(["\uD800"])",
        R"(["\uD800\u0041"])",
        R"(["\uD800\n"])",
        R"(["\uZZZZ"])",
        R"(["\u12"])",
        R"(["\x"])",
        "[\"a\tb\"]",
        "[\"a\x01\"]",
        "[\"caf\xC3\xA9 \xFF\"]",
        R"(["unterminated)",
        R"(["a\u0000b"])",
        R"({"k\u0041": "\\u0041"})",
        R"(["a\)",
        "[\"\"]",
    };
    for (const std::string& text : texts) expectAlike(text);
    // Text ending at an embedded NUL.
    expectAlike(std::string("[1, 2]\0garbage", 14));
    // The explicit length keeps the NUL in the text: four bytes, the NUL, three more. The text
    // therefore ends inside the open array, and both sides must refuse it.
    expectAlike(std::string("[1, \0 2]", 8));
}

TEST(JsonScanner, NestsWithoutLimit) {
    const std::string open(100000, '['), close(100000, ']');
    expectAlike(open + close, false);
    // One closing bracket short, 99999 for 100000, so the outermost array stays open.
    expectAlike(open + close.substr(1), false);
    std::string objects;
    for (int i = 0; i < 20000; ++i) objects += "{\"a\":";
    expectAlike(objects + "1" + std::string(20000, '}'), false);
    expectAlike(objects + "1" + std::string(19999, '}'), false);
}

TEST(JsonScanner, SkippingChecksWithoutBuilding) {
    // next is the character peek must show after a successful skip. In the last case a space lies
    // before the x, so whitespace has been passed over by the time peek answers.
    struct Case {
        const char* text;
        bool ok;
        char next;
    } cases[] = {
        {R"({"a": [1, {"b": "c\n"}]}, 2)", true, ','},
        {R"({"a": [1, {"b": "c\q"}]}, 2)", false, 0},
        {"[1e400] 3", false, 0},
        {"\"s\" x", true, 'x'},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        JsonScanner scanner(text.data());
        // The bad escape \q and the out-of-range 1e400 fail here although no value is handed out.
        EXPECT_EQ(scanner.skipValue(), c.ok) << c.text;
        EXPECT_EQ(scanner.failed(), !c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(scanner.peek(), c.next) << c.text;
        }
        // After a failure every call fails.
        if (!c.ok) {
            EXPECT_FALSE(scanner.skipValue()) << c.text;
        }
    }
}

} // namespace
} // namespace kite::studio
