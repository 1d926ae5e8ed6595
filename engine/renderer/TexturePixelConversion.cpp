/*
 * Converts pixel arrays between texture formats in memory. convertPixels checks the pair of
 * formats, widens each source pixel to 8-bit channels plus a grey value and narrows that to the
 * target, so a format needs one reading or writing case rather than one per pair.
 * swizzleBGRAToRGBA works apart from this and only reorders channels. Converted pixels are
 * returned in malloc memory that the caller frees.
 */
#include "renderer/TexturePixelConversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

using PF = Texture2D::PixelFormat;

// One source pixel widened to 8-bit r, g, b, a and grey i.
struct Rgbai {
    unsigned r, g, b, a, i;
};

unsigned greyOf(unsigned r, unsigned g, unsigned b) {
    // The weights add up to 1000, so white stays 255, and the 500 rounds to nearest: pure red
    // gives (76245 + 500) / 1000 = 76.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

int bytesPerPixel(PF format) {
    switch (format) {
    case PF::RGBA8888:
        return 4;
    case PF::RGB888:
        return 3;
    case PF::I8:
    case PF::A8:
        return 1;
    case PF::AI88:
    case PF::RGB565:
    case PF::RGBA4444:
    case PF::RGB5A1:
        return 2;
    default:
        // convertPixels divides by the source's size, so it has to turn such formats away before
        // asking.
        return 0;
    }
}

Rgbai readPixel(const unsigned char* p, PF from) {
    switch (from) {
    case PF::RGBA8888:
        return {p[0], p[1], p[2], p[3], greyOf(p[0], p[1], p[2])};
    case PF::RGB888:
        return {p[0], p[1], p[2], 255, greyOf(p[0], p[1], p[2])};
    case PF::I8:
        return {p[0], p[0], p[0], 255, p[0]};
    default: // AI88
        return {p[0], p[0], p[0], p[1], p[0]};
    }
}

void writeWord(unsigned char* out, unsigned value) {
    const auto word = static_cast<uint16_t>(value);
    // Stores the word in the machine's own byte order, as GL reads packed 16-bit pixels.
    std::memcpy(out, &word, sizeof(word));
}

void writePixel(unsigned char* out, PF to, const Rgbai& px) {
    switch (to) {
    case PF::RGBA8888:
        out[0] = static_cast<unsigned char>(px.r);
        out[1] = static_cast<unsigned char>(px.g);
        out[2] = static_cast<unsigned char>(px.b);
        out[3] = static_cast<unsigned char>(px.a);
        break;
    case PF::RGB888:
        out[0] = static_cast<unsigned char>(px.r);
        out[1] = static_cast<unsigned char>(px.g);
        out[2] = static_cast<unsigned char>(px.b);
        break;
    case PF::A8:
        out[0] = static_cast<unsigned char>(px.a);
        break;
    case PF::I8:
        out[0] = static_cast<unsigned char>(px.i);
        break;
    case PF::AI88:
        out[0] = static_cast<unsigned char>(px.i);
        out[1] = static_cast<unsigned char>(px.a);
        break;
    case PF::RGB565:
        // Low bits are cut off, not rounded. Red 255, green 128, blue 0 become 31, 32 and 0,
        // packed as 0xFC00.
        writeWord(out, (px.r >> 3) << 11 | (px.g >> 2) << 5 | (px.b >> 3));
        break;
    case PF::RGBA4444:
        writeWord(out, (px.r >> 4) << 12 | (px.g >> 4) << 8 | (px.b >> 4) << 4 | (px.a >> 4));
        break;
    case PF::RGB5A1:
        // One bit of alpha remains: 128 and above give 1, 127 and below give 0.
        writeWord(out, (px.r >> 3) << 11 | (px.g >> 3) << 6 | (px.b >> 3) << 1 | (px.a >> 7));
        break;
    default:
        break;
    }
}

bool offers(PF from, PF to) {
    switch (to) {
    case PF::RGBA8888:
    case PF::RGB888:
    case PF::RGB565:
    case PF::I8:
    case PF::AI88:
    case PF::RGBA4444:
    case PF::RGB5A1:
        return true;
    case PF::A8:
        // Only sources with an alpha channel give one.
        return from == PF::RGBA8888 || from == PF::AI88;
    default:
        return false;
    }
}

} // namespace

Texture2D::PixelFormat convertPixels(const unsigned char* data, ssize_t dataLen, PF from, PF to,
                                     unsigned char** outData, ssize_t* outDataLen) {
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    const bool convertibleSource =
        from == PF::RGBA8888 || from == PF::RGB888 || from == PF::I8 || from == PF::AI88;
    // On refusal the outputs already point at the input, and the source format is returned. The
    // caller must compare *outData with data before freeing it.
    if (to == from || to == PF::AUTO || !convertibleSource || !offers(from, to) || !data || dataLen <= 0)
        return from;

    const int inBytes = bytesPerPixel(from);
    const int outBytes = bytesPerPixel(to);
    // An incomplete last pixel is dropped: 10 bytes of RGB888 make 3 pixels, or 12 bytes of
    // RGBA8888.
    const ssize_t pixels = dataLen / inBytes;
    const ssize_t length = pixels * outBytes;
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length > 0 ? length : 1)));
    if (!out) return from;

    const unsigned char* in = data;
    unsigned char* cursor = out;
    for (ssize_t k = 0; k < pixels; ++k) {
        writePixel(cursor, to, readPixel(in, from));
        in += inBytes;
        cursor += outBytes;
    }
    *outData = out;
    *outDataLen = length;
    return to;
}

unsigned char* swizzleBGRAToRGBA(const unsigned char* data, ssize_t pixelCount) {
    if (pixelCount < 0) return nullptr;
    // An empty input still gets one byte, so that null means failure and not zero pixels.
    auto* out =
        static_cast<unsigned char*>(std::malloc(static_cast<size_t>(pixelCount > 0 ? pixelCount * 4 : 1)));
    if (!out) return nullptr;
    for (ssize_t k = 0; k < pixelCount; ++k) {
        // Bytes 10, 20, 30, 40 become 30, 20, 10, 40.
        out[4 * k + 0] = data[4 * k + 2];
        out[4 * k + 1] = data[4 * k + 1];
        out[4 * k + 2] = data[4 * k + 0];
        out[4 * k + 3] = data[4 * k + 3];
    }
    return out;
}

} // namespace kite
