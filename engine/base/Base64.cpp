/*
 * Converts between bytes and Base64 text, gathering bits in an integer: four characters of 6 bits
 * make three bytes, and the reverse. Both public functions allocate the result with malloc for the
 * caller to free. A decode result of 0 can also mean that nothing was decoded, in which case *out
 * is still a buffer to free; only a null *out tells failure.
 */
#include "base/Base64.h"

#include <cstdio>
#include <cstdlib>

namespace kite {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes into `out`, which has room for inLength * 3 / 4 + 1 bytes. False on a lone
// character before the '='.
bool decode(const unsigned char* in, unsigned int inLength, unsigned char* out, unsigned int& written) {
    unsigned int bits = 0;
    int pending = 0; // alphabet characters in the unfinished group
    written = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            switch (pending) {
            case 1:
                fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing");
                return false;
            case 2:
                // Two characters hold 12 bits, of which the upper 8 are the byte: "TQ==" gives 19
                // * 64 + 16 = 1232, and 1232 >> 4 is 77, 'M'.
                out[written++] = static_cast<unsigned char>(bits >> 4);
                break;
            case 3:
                // Three characters hold 18 bits, so two bytes come out and the lowest 2 bits are
                // dropped: "TWE=" yields 77 and 97, "Ma".
                out[written++] = static_cast<unsigned char>(bits >> 10);
                out[written++] = static_cast<unsigned char>(bits >> 2);
                break;
            default:
                break;
            }
            return true;
        }
        const int value = sextet(in[i]);
        // Skipped characters do not count towards the group, so line breaks may fall inside one.
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<unsigned int>(value);
        if (++pending == 4) {
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            out[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    return true; // an unfinished group without '=' is dropped
}

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    // In double: a float product loses whole bytes for inputs above 16 MB.
    const auto capacity = static_cast<size_t>(inLength * 3.0 / 4 + 1);
    *out = static_cast<unsigned char*>(malloc(capacity));
    if (*out == nullptr) return 0;
    unsigned int written = 0;
    if (!decode(in, inLength, *out, written)) {
        printf("Base64Utils: error decoding");
        free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(written);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, 8 characters. Widening
    // before the addition keeps it from wrapping in 32 bits.
    const size_t length = (static_cast<size_t>(inLength) + 2) / 3 * 4;
    *out = static_cast<char*>(malloc(length + 1));
    if (*out == nullptr) return 0;
    char* text = *out;
    for (size_t i = 0; i < inLength; i += 3) {
        const size_t remaining = inLength - i;
        // Absent bytes stay zero in the group. The single byte 'M' (0x4D) gives 0x4D0000, whose
        // first two sextets are 19 and 16, written as "TQ" and then "==".
        unsigned int group = static_cast<unsigned int>(in[i]) << 16;
        if (remaining > 1) group |= static_cast<unsigned int>(in[i + 1]) << 8;
        if (remaining > 2) group |= in[i + 2];
        *text++ = kAlphabet[(group >> 18) & 0x3F];
        *text++ = kAlphabet[(group >> 12) & 0x3F];
        *text++ = remaining > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        *text++ = remaining > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    *text = '\0';
    return static_cast<int>(length);
}

} // namespace kite
