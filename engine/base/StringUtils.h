#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace kite {

namespace StringUtils {

// Longest formatted text; longer text is cut.
constexpr int kMaxFormatLength = 100 * 1024 - 1;

// printf-style formatting. Text is kept up to its first zero byte and cut at kMaxFormatLength
// characters; empty when out of memory.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Strict conversions: ill-formed input fails. UTF8ToUTF16 leaves the output unchanged on
// failure and keeps the text up to its first zero unit on success. UTF16ToUTF8 honours a
// leading byte-order mark (0xFEFF skipped, 0xFFFE byte-swaps the input) and empties the
// output on failure.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);

// The number of code points; 0 for empty or ill-formed text.
int getCharacterCountInUTF8String(const std::string& utf8);

// `length` less the bytes of a UTF-8 sequence that the end of text[0, length) cuts short: where
// text cut at a byte count ends between characters.
size_t wholeUTF8Length(const char* text, size_t length);

// No byte of [bytes, bytes + length) has its high bit set (the text is ASCII, its own Latin-1).
bool isAscii(const void* bytes, size_t length);

// Two lower-case hex digits per byte of [bytes, bytes + length), as digests are written.
std::string lowerHex(const unsigned char* bytes, size_t length);

// Unicode White_Space.
bool isUnicodeSpace(char16_t ch);
// The CJK blocks that the line breaker keeps apart.
bool isCJKUnicode(char16_t ch);

// Erases the run of white space at the end.
void trimUTF16Vector(std::vector<char16_t>& str);
// The index of the last unit that is not `ch`; -1 when there is none.
int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t ch);

} // namespace StringUtils

// A new zero-terminated UTF-16 copy of the first `length` bytes of `utf8` (up to its zero
// byte when length is negative), or null for null or ill-formed input. `outCount`, when
// given, receives the number of units. Release with delete[].
char16_t* cc_utf8_to_utf16(const char* utf8, int length = -1, int* outCount = nullptr);
// A new zero-terminated UTF-8 copy of `length` units (up to the first zero unit when
// negative), or null for null or ill-formed input. The last two parameters are unused.
// Release with delete[].
char* cc_utf16_to_utf8(const char16_t* utf16, int length = -1, long* itemsRead = nullptr,
                       long* itemsWritten = nullptr);

} // namespace kite
