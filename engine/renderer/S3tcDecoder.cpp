/*
 * Unpacks S3TC blocks on the CPU into RGBA bytes. For each whole block, decodeS3TCImage builds a
 * small colour palette from two stored 565 colours, picks an entry per pixel, merges in separate
 * alpha for the 16-byte kinds and copies four rows into the image. The functions keep no state and
 * check no sizes, so both buffers must be large enough beforehand.
 */
#include "renderer/S3tcDecoder.h"
#include "renderer/ByteReading.h"

#include <cstring>

namespace kite {

namespace {

// Reads exactly 6 bytes, so the alpha indices can be fetched without running past their 8-byte
// block.
uint64_t readLE48(const uint8_t* p) {
    return static_cast<uint64_t>(readLE32(p)) | (static_cast<uint64_t>(readLE16(p + 4)) << 32);
}

// The member order is the output's byte order: storeBlock copies these structs straight into the
// image.
struct DxtColour {
    uint8_t r, g, b, a;
};

DxtColour expand565(uint32_t c, uint8_t alpha) {
    // Green repeats its top bits in the low ones, so 63 becomes 255. Red and blue are only
    // shifted, so 31 becomes 248.
    const uint32_t g = (c >> 5) & 0x3F;
    return {static_cast<uint8_t>(((c >> 11) & 0x1F) << 3), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((c & 0x1F) << 3), alpha};
}

uint8_t dxtOneThird(uint32_t near, uint32_t far) {
    // Multiplying by 21 and shifting by 6 stands in for a division by 3: near 248 and far 0 give
    // 10416 >> 6 = 162. The largest result is 251, which fits the byte.
    return static_cast<uint8_t>(((2 * near + far) * 21) >> 6);
}

// The 16 pixels of one colour block, pixel 0 top left, row by row.
void decodeColourBlock(const uint8_t* block, bool dxt1, DxtColour* pixels) {
    const uint32_t c0 = readLE16(block);
    const uint32_t c1 = readLE16(block + 2);
    const uint32_t indices = readLE32(block + 4);
    const uint8_t alpha = dxt1 ? 255 : 0;
    DxtColour palette[4];
    palette[0] = expand565(c0, alpha);
    palette[1] = expand565(c1, alpha);
    const DxtColour& p0 = palette[0];
    const DxtColour& p1 = palette[1];
    // In DXT1 the order of the two colours selects the mode: when the first is not greater, entry
    // 2 is their midpoint and entry 3 is transparent black. The other kinds always use the two
    // in-between colours.
    if (dxt1 && c0 <= c1) {
        palette[2] = {static_cast<uint8_t>((p0.r + p1.r) >> 1), static_cast<uint8_t>((p0.g + p1.g) >> 1),
                      static_cast<uint8_t>((p0.b + p1.b) >> 1), alpha};
        palette[3] = {0, 0, 0, 0};
    } else {
        palette[2] = {dxtOneThird(p0.r, p1.r), dxtOneThird(p0.g, p1.g), dxtOneThird(p0.b, p1.b), alpha};
        palette[3] = {dxtOneThird(p1.r, p0.r), dxtOneThird(p1.g, p0.g), dxtOneThird(p1.b, p0.b), alpha};
    }
    // Two bits per pixel from the low end up: pixel 5 uses bits 10 and 11.
    for (int i = 0; i < 16; ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
}

// Writes a decoded 4 x 4 block at block column bx and block row by of a width-wide image.
void storeBlock(const DxtColour* pixels, uint8_t* rgba, uint32_t width, size_t bx, size_t by) {
    for (size_t y = 0; y < 4; ++y) {
        // In an image 16 wide, row 2 of block (1, 1) starts at (6 * 16 + 4) * 4 = byte 400.
        uint8_t* row = rgba + ((by * 4 + y) * width + bx * 4) * 4;
        std::memcpy(row, pixels + 4 * y, 16);
    }
}

} // namespace

namespace s3tc {

void decodeExplicitAlpha(const uint8_t* block, uint8_t* alpha) {
    const uint64_t bits =
        static_cast<uint64_t>(readLE32(block)) | (static_cast<uint64_t>(readLE32(block + 4)) << 32);
    // Times 17 spreads 4 bits over the full byte: 15 gives 255 and 8 gives 136.
    for (int i = 0; i < 16; ++i) alpha[i] = static_cast<uint8_t>(((bits >> (4 * i)) & 0xF) * 17);
}

void decodeInterpolatedAlpha(const uint8_t* block, uint8_t* alpha) {
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint8_t palette[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    // The order of the two ends selects the mode. 70 and 0 give six steps, 60 down to 10; 0 and 50
    // give four, 10 up to 40, followed by fixed 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (uint32_t i = 1; i <= 4; ++i) palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    const uint64_t indices = readLE48(block + 2);
    for (int i = 0; i < 16; ++i) alpha[i] = palette[(indices >> (3 * i)) & 7];
}

} // namespace s3tc

size_t s3tcBlockSize(S3TCKind kind) {
    return kind == S3TCKind::DXT1 ? 8 : 16;
}

size_t blockImageBytes(uint32_t width, uint32_t height, size_t blockSize) {
    // Widening before adding 3 keeps the sum from wrapping at 32 bits where size_t is larger. A 5
    // x 4 image takes 2 x 1 blocks.
    return ((static_cast<size_t>(width) + 3) / 4) * ((static_cast<size_t>(height) + 3) / 4) * blockSize;
}

size_t s3tcEncodedSize(uint32_t width, uint32_t height, S3TCKind kind) {
    return blockImageBytes(width, height, s3tcBlockSize(kind));
}

void decodeS3TCImage(const uint8_t* blocks, uint8_t* rgba, uint32_t width, uint32_t height, S3TCKind kind) {
    const size_t blockSize = s3tcBlockSize(kind);
    const size_t storedAcross = (static_cast<size_t>(width) + 3) / 4;
    DxtColour pixels[16];
    uint8_t alpha[16];
    for (size_t by = 0; by < height / 4; ++by) {
        for (size_t bx = 0; bx < width / 4; ++bx) {
            // The row step counts the partial block too: at width 6 a row stores two blocks but
            // only the first is decoded.
            const uint8_t* block = blocks + (by * storedAcross + bx) * blockSize;
            if (kind == S3TCKind::DXT1) {
                decodeColourBlock(block, true, pixels);
            } else {
                decodeColourBlock(block + 8, false, pixels);
                if (kind == S3TCKind::DXT3)
                    s3tc::decodeExplicitAlpha(block, alpha);
                else
                    s3tc::decodeInterpolatedAlpha(block, alpha);
                // The colour pass left alpha at 0 for these kinds, so the sum is the decoded alpha
                // itself.
                for (int i = 0; i < 16; ++i) pixels[i].a = static_cast<uint8_t>(pixels[i].a + alpha[i]);
            }
            storeBlock(pixels, rgba, width, bx, by);
        }
    }
}

} // namespace kite
