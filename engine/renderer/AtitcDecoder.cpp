/*
 * Unpacks ATC compressed textures into RGBA8888 on the CPU. Each 4 x 4 block yields a four-colour
 * palette and sixteen 2-bit indices; for the alpha kinds, a separate 8-byte alpha block comes
 * first and is decoded by the S3TC helpers. The image loop finds each block, merges colour and
 * alpha in a small pixel array and copies it out row by row.
 */
#include "renderer/AtitcDecoder.h"

#include "renderer/ByteReading.h"
#include "renderer/S3tcDecoder.h"

#include <cstring>

namespace kite {

namespace {

struct Rgba {
    uint8_t c[4];
};

// Copies the top bits into the low ones so the full range is reached: 63 gives 252 | 3 = 255, and
// 0 stays 0.
uint8_t expand6(uint32_t g) {
    return static_cast<uint8_t>((g << 2) | (g >> 4));
}

// Mixes two parts near with one part far, using 21/64 in place of a third: near 240 and far 0 give
// 480 * 21 >> 6 = 157.
uint8_t oneThird(uint32_t near, uint32_t far) {
    return static_cast<uint8_t>(((2 * near + far) * 21) >> 6);
}

// c0 minus a quarter of c1, rounded up; below zero stays zero.
uint8_t lessQuarter(uint32_t c0, uint32_t c1) {
    const uint32_t quarter = (c1 + 3) / 4;
    return static_cast<uint8_t>(c0 > quarter ? c0 - quarter : 0);
}

// The 16 pixels of one ATC colour block, pixel 0 top left, row by row.
void decodeColourBlock(const uint8_t* block, uint8_t alpha, Rgba* pixels) {
    const uint32_t c0 = readLE16(block);
    const uint32_t c1 = readLE16(block + 2);
    const uint32_t indices = readLE32(block + 4);
    const Rgba first = {{static_cast<uint8_t>((c0 & 0x1F) << 3), expand6((c0 >> 4) & 0x3F),
                         static_cast<uint8_t>(((c0 >> 10) & 0x1F) << 3), alpha}};
    const Rgba last = {{static_cast<uint8_t>((c1 & 0x1F) << 3), expand6((c1 >> 5) & 0x3F),
                        static_cast<uint8_t>(((c1 >> 11) & 0x1F) << 3), alpha}};
    Rgba palette[4];
    // The top bit of the first colour picks the palette. Clear, it gives two end colours with two
    // blends between them; set, entry 0 is transparent black and entry 1 a darkened first colour.
    if ((c0 & 0x8000) == 0) {
        palette[0] = first;
        palette[3] = last;
        for (int i = 0; i < 3; ++i) {
            palette[1].c[i] = oneThird(first.c[i], last.c[i]);
            palette[2].c[i] = oneThird(last.c[i], first.c[i]);
        }
        palette[1].c[3] = alpha;
        palette[2].c[3] = alpha;
    } else {
        palette[0] = {{0, 0, 0, 0}};
        for (int i = 0; i < 3; ++i) palette[1].c[i] = lessQuarter(first.c[i], last.c[i]);
        palette[1].c[3] = alpha;
        palette[2] = first;
        palette[3] = last;
    }
    // Pixel i uses bits 2i and 2i + 1, so pixel 0 sits in the lowest bits.
    for (int i = 0; i < 16; ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
}

} // namespace

size_t atitcBlockSize(ATITCKind kind) {
    return kind == ATITCKind::RGB ? 8 : 16;
}

size_t atitcEncodedSize(uint32_t width, uint32_t height, ATITCKind kind) {
    return blockImageBytes(width, height, atitcBlockSize(kind));
}

void decodeATITCImage(const uint8_t* blocks, uint8_t* rgba, uint32_t width, uint32_t height, ATITCKind kind) {
    const size_t blockSize = atitcBlockSize(kind);
    // Stored rows count partial blocks though only whole ones are decoded: width 10 stores 3
    // blocks a row and decodes 2, leaving columns 8 and 9 of the output untouched.
    const size_t storedAcross = (static_cast<size_t>(width) + 3) / 4;
    Rgba pixels[16];
    uint8_t alpha[16];
    for (size_t by = 0; by < height / 4; ++by) {
        for (size_t bx = 0; bx < width / 4; ++bx) {
            const uint8_t* block = blocks + (by * storedAcross + bx) * blockSize;
            if (kind == ATITCKind::RGB) {
                decodeColourBlock(block, 255, pixels);
            } else {
                // Colour is decoded with alpha 0, so the addition below yields exactly the alpha
                // block's value, even for the transparent palette entry.
                decodeColourBlock(block + 8, 0, pixels);
                if (kind == ATITCKind::EXPLICIT_ALPHA)
                    s3tc::decodeExplicitAlpha(block, alpha);
                else
                    s3tc::decodeInterpolatedAlpha(block, alpha);
                for (int i = 0; i < 16; ++i) pixels[i].c[3] = static_cast<uint8_t>(pixels[i].c[3] + alpha[i]);
            }
            for (size_t y = 0; y < 4; ++y)
                std::memcpy(rgba + ((by * 4 + y) * width + bx * 4) * 4, pixels + 4 * y, 16);
        }
    }
}

} // namespace kite
