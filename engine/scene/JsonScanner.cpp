/*
 * Holds the parts of the scanner that need no handler type: strings, literals, skipping and the
 * conversion of longer numbers. Strings are decoded inside the caller's buffer, so the text
 * changes as it is read and the results point into it. Numbers that need real conversion are
 * copied out and given to a rapidjson reader. A bad string or literal marks the scanner as failed
 * for good, while convert leaves that to its caller.
 */
#include "scene/JsonScanner.h"

#include <rapidjson/reader.h>

namespace kite::studio {
namespace {

// Characters that stand for themselves in a string: not a control character, quote or backslash.
constexpr struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        // Bytes from 0x80 up count as plain, so UTF-8 sequences pass through unchanged; NUL does
        // not, which stops a scan at the end of the text.
        for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
    }
    bool operator[](unsigned char c) const { return plain[c]; }
} kPlain;

// The escapes with a one-character meaning.
char jsonEscape(char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

// Four hex digits at text; false when one is not.
bool jsonHex4(const char*& text, unsigned& codepoint) {
    codepoint = 0;
    for (int i = 0; i < 4; ++i, ++text) {
        const char c = *text;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        // Each digit shifts the value by four bits: "00e9" gives 0, 0, 0xE, 0xE9.
        codepoint = codepoint << 4 | digit;
    }
    return true;
}

struct EscapeOutput {
    char* p;
    void Put(char c) { *p++ = c; }
};

} // namespace

bool JsonScanner::skipValue() {
    IgnoreValues ignore;
    return value(ignore);
}

bool JsonScanner::literal(const char* rest) {
    // The caller has already matched the first letter.
    ++_p;
    for (; *rest; ++rest, ++_p)
        if (*_p != *rest) return fail();
    return true;
}

bool JsonScanner::string(const char*& text, unsigned& length) {
    char* in = _p + 1;
    // Plain characters stay where they are until the first escape.
    while (kPlain[static_cast<unsigned char>(*in)]) ++in;
    char* start = _p + 1;
    EscapeOutput out{in};
    for (;;) {
        const char c = *in;
        if (c == '"') {
            *out.p = '\0';
            text = start;
            length = static_cast<unsigned>(out.p - start);
            _p = in + 1;
            return true;
        }
        // Also catches the NUL that ends the text inside an unterminated string.
        if (static_cast<unsigned char>(c) < 0x20) return fail();
        if (c != '\\') {
            out.Put(c);
            ++in;
            continue;
        }
        const char e = in[1];
        if (const char meaning = jsonEscape(e)) {
            out.Put(meaning);
            in += 2;
            continue;
        }
        if (e != 'u') return fail();
        const char* digits = in + 2;
        unsigned codepoint = 0;
        if (!jsonHex4(digits, codepoint)) return fail();
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
            // A UTF-16 surrogate pair.
            unsigned low = 0;
            if (digits[0] != '\\' || digits[1] != 'u') return fail();
            digits += 2;
            if (!jsonHex4(digits, low) || low < 0xDC00 || low > 0xDFFF) return fail();
            // For D83D and DE00: 0x3D << 10 is 0xF400, with 0x200 it is 0xF600, and adding 0x10000
            // gives 0x1F600.
            codepoint = (((codepoint - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
        }
        rapidjson::UTF8<char>::Encode(out, codepoint);
        in = const_cast<char*>(digits);
    }
}

bool JsonScanner::convert(const char* begin, const char* end, Number& number) {
    // The copy gives the number a NUL of its own without touching the text after it.
    _number.assign(begin, end);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(_number.c_str());
    return !reader.Parse<rapidjson::kParseStopWhenDoneFlag>(stream, number).IsError();
}

} // namespace kite::studio
