/*
 * Converts text between UTF-8 and UTF-16, formats printf-style text and offers small tests and
 * trims on characters. Both directions go through single code points: decodeUTF8 feeds UTF8ToUTF16
 * and the character count, while convertUTF16 feeds appendUTF8. The decoders reject ill-formed
 * input rather than replace it, and the conversions build their result in a local string before
 * touching the output. The cc_ functions at the end wrap these conversions for raw pointers and
 * return arrays the caller must delete.
 */
#include "base/StringUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace kite {

namespace StringUtils {

namespace {

// Most texts fit here; only longer ones allocate.
constexpr size_t kStackFormatBuffer = 1024;

// Decodes the well-formed UTF-8 sequence at text[at]; returns its length, or 0 when it is
// ill-formed or cut short by the end of the text.
size_t decodeUTF8(const std::string& text, size_t at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80; // bounds of the second byte; later bytes are 0x80-0xBF
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of code points below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // The subtraction can't wrap, because callers pass an index below the size.
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) return 0;
        // The narrowed bounds apply to the second byte only, so the full continuation range is
        // restored for the rest.
        low = 0x80;
        high = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return length;
}

// Doesn't check its argument: the caller must pass no surrogate and nothing above 0x10FFFF, which
// convertUTF16 ensures by pairing surrogates first.
void appendUTF8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Strict UTF-16 to UTF-8 of units [begin, end).
bool convertUTF16(std::u16string::const_iterator begin, std::u16string::const_iterator end,
                  std::string& out) {
    // Three bytes per unit is the upper bound: a lone unit needs at most three, and a surrogate
    // pair needs four for its two units.
    out.reserve(static_cast<size_t>(end - begin) * 3);
    for (auto it = begin; it != end; ++it) {
        char32_t codePoint = *it;
        if (isHighSurrogate(*it)) {
            if (it + 1 == end || !isLowSurrogate(it[1])) return false;
            ++it;
            // Joins the ten payload bits of each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*it - 0xDC00);
        } else if (isLowSurrogate(*it)) {
            return false;
        }
        appendUTF8(out, codePoint);
    }
    return true;
}

} // namespace

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

std::string vformat(const char* format, va_list args) {
    char buffer[kStackFormatBuffer];
    va_list attempt;
    // vsnprintf consumes the list it is given, so the first attempt uses a copy and args stays
    // usable for the second pass.
    va_copy(attempt, args);
    const int needed = vsnprintf(buffer, sizeof buffer, format, attempt);
    va_end(attempt);
    if (needed < 0) return {};
    // `needed` excludes the terminator: 1023 characters still fit the buffer, while 1024 take the
    // heap path. Returning the buffer as a C string also ends the text at its first zero byte.
    if (static_cast<size_t>(needed) < sizeof buffer) return buffer;

    try {
        std::string text(static_cast<size_t>(std::min(needed, kMaxFormatLength)), '\0');
        // The extra byte lets the terminator land on the string's own one, so no character of the
        // text is lost to it.
        vsnprintf(text.data(), text.size() + 1, format, args);
        text.resize(strlen(text.c_str())); // up to a zero byte written by %c
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    std::u16string converted;
    // UTF-8 never has fewer bytes than the UTF-16 form has units, so this one reservation
    // suffices.
    converted.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        char32_t codePoint = 0;
        const size_t length = decodeUTF8(utf8, at, codePoint);
        if (length == 0) return false;
        at += length;
        if (codePoint < 0x10000) {
            converted += static_cast<char16_t>(codePoint);
        } else {
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, whose upper bits 0x3D and
            // lower bits 0x200 give D83D DE00.
            codePoint -= 0x10000;
            converted += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            converted += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
    }
    // find returns npos when there is no zero, and min then keeps the full size. Because the cut
    // comes after decoding, ill-formed bytes behind a zero still fail the conversion.
    converted.resize(std::min(converted.size(), converted.find(u'\0')));
    outUtf16 = std::move(converted);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    if (utf16.empty()) {
        outUtf8.clear();
        return true;
    }
    std::u16string swapped;
    const std::u16string* source = &utf16;
    // 0xFFFE is the byte-order mark read in the wrong order. Swapping every unit turns it into
    // 0xFEFF, which the check below then skips.
    if (utf16[0] == 0xFFFE) {
        swapped = utf16;
        for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
        source = &swapped;
    }
    auto begin = source->begin();
    if (*begin == 0xFEFF) ++begin;

    std::string converted;
    if (!convertUTF16(begin, source->end(), converted)) {
        outUtf8.clear();
        return false;
    }
    outUtf8 = std::move(converted);
    return true;
}

// Looks only at the tail and validates nothing else. For 'a' E2 82 the lead byte is found at back
// 2 but needs 3 bytes, so the result is 1; with AC added the sequence is complete and the length
// stays 4.
size_t wholeUTF8Length(const char* text, size_t length) {
    // The last lead byte among the last four, and the bytes its sequence needs.
    for (size_t back = 1; back <= 4 && back <= length; ++back) {
        const auto byte = static_cast<unsigned char>(text[length - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? length - back : length;
    }
    // Reached for empty text or when the bytes examined are all continuation bytes; the length is
    // then left as it is.
    return length;
}

int getCharacterCountInUTF8String(const std::string& utf8) {
    int count = 0;
    for (size_t at = 0; at < utf8.size(); ++count) {
        char32_t codePoint = 0;
        const size_t length = decodeUTF8(utf8, at, codePoint);
        // One bad sequence discards the count so far, so a result of 0 doesn't prove the text
        // empty.
        if (length == 0) return 0;
        at += length;
    }
    return count;
}

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Tests a single unit, so ideographs above 0xFFFF, which arrive as surrogate pairs, give false.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF)     // radicals, Kangxi
           || (ch >= 0x2FF0 && ch <= 0x30FF)  // description characters, punctuation, kana
           || (ch >= 0x3100 && ch <= 0x31BF)  // Bopomofo, Hangul compatibility, Kanbun
           || (ch >= 0x31C0 && ch <= 0x4DFF)  // strokes, enclosed, compatibility, extension A
           || (ch >= 0x4E00 && ch <= 0x9FBF)  // unified ideographs
           || (ch >= 0xAC00 && ch <= 0xD7AF)  // Hangul syllables
           || (ch >= 0xF900 && ch <= 0xFAFF)  // compatibility ideographs
           || (ch >= 0xFE30 && ch <= 0xFE4F); // compatibility forms
}

void trimUTF16Vector(std::vector<char16_t>& str) {
    auto keep = str.end();
    while (keep != str.begin() && isUnicodeSpace(keep[-1])) --keep;
    // `keep` is one past the last unit to stay, so an all-space vector becomes empty and an empty
    // one is unchanged.
    str.erase(keep, str.end());
}

int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t ch) {
    // The index is signed so that the loop can pass below 0 and end for empty input.
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
        if (str[static_cast<size_t>(i)] != ch) return i;
    }
    return -1;
}

std::string lowerHex(const unsigned char* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string hex(length * 2, '0');
    for (size_t i = 0; i < length; ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 15];
    }
    return hex;
}

bool isAscii(const void* bytes, size_t length) {
    const auto* chars = static_cast<const unsigned char*>(bytes);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        // Copied because the bytes may not be aligned for a 64-bit read. The mask tests the high
        // bit of all eight bytes at once, whatever the byte order; for 11 bytes, the last three go
        // to the loop below.
        std::memcpy(&word, chars + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < length; ++i)
        if (chars[i] & 0x80) return false;
    return true;
}

} // namespace StringUtils

char16_t* cc_utf8_to_utf16(const char* utf8, int length, int* outCount) {
    if (utf8 == nullptr) return nullptr;
    // A negative length requires zero-terminated input.
    const std::string text = length < 0 ? std::string(utf8) : std::string(utf8, static_cast<size_t>(length));
    std::u16string converted;
    if (!StringUtils::UTF8ToUTF16(text, converted)) return nullptr;
    auto* result = new char16_t[converted.size() + 1];
    std::copy(converted.begin(), converted.end(), result);
    result[converted.size()] = 0;
    // The count leaves out the terminator and is written only on success.
    if (outCount) *outCount = static_cast<int>(converted.size());
    return result;
}

char* cc_utf16_to_utf8(const char16_t* utf16, int length, long* /*itemsRead*/, long* /*itemsWritten*/) {
    if (utf16 == nullptr) return nullptr;
    const std::u16string units =
        length < 0 ? std::u16string(utf16) : std::u16string(utf16, static_cast<size_t>(length));
    std::string converted;
    // Empty input succeeds and yields an allocated empty string, so null always means null or
    // ill-formed input.
    if (!StringUtils::UTF16ToUTF8(units, converted)) return nullptr;
    auto* result = new char[converted.size() + 1];
    std::copy(converted.begin(), converted.end(), result);
    result[converted.size()] = '\0';
    return result;
}

} // namespace kite
