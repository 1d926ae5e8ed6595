/*
 * Decodes ETC1 texture data into RGB888 or RGB565 pixels on the CPU. decodeETC1Image checks the
 * output format, then walks the blocks in rows, has decodeETC1Block unpack each into a 48-byte
 * tile on the stack, and copies the part inside the image. decodeETC1Block splits a block into two
 * base colours, two table rows and one shared index word, and has decodeETC1SubBlock paint each
 * half. Nothing is kept between calls, and the caller owns both buffers.
 */
#include "renderer/Etc1Decoder.h"

namespace kite {

namespace {

// One row per table codeword, in index order: small positive, large positive, small negative,
// large negative.
constexpr int32_t kModifierTable[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// The 3-bit differential field as two's complement.
constexpr int32_t kDeltaTable[8] = {0, 1, 2, 3, -4, -3, -2, -1};

// Repeating the four bits stretches 0..15 over the full 0..255: 15 gives 255 and 10 (0xA) gives
// 170 (0xAA).
int32_t widen4(int32_t c) {
    return (c << 4) | c;
}

// The top three bits fill the empty low ones, so 31 gives 248 | 7 = 255 and 16 gives 128 | 4 =
// 132.
int32_t widen5(int32_t c) {
    return (c << 3) | (c >> 2);
}

// Base plus modifier can leave the byte range at either end: 250 + 183 must stop at 255, and 10 -
// 47 at 0.
uint8_t clamp255(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

void decodeETC1SubBlock(uint8_t* tile, int32_t red, int32_t green, int32_t blue, const int32_t* modifiers,
                        uint32_t indexWord, bool second, bool flipped) {
    // Side by side halves (2 wide, 4 tall) without the flip bit, stacked halves (4 wide, 2 tall)
    // with it.
    const int x0 = (!flipped && second) ? 2 : 0;
    const int y0 = (flipped && second) ? 2 : 0;
    const int width = flipped ? 4 : 2;
    const int height = flipped ? 2 : 4;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            // Index bits run down the columns: the pixel at x = 2, y = 1 has k = 9 and takes its
            // high bit from bit 25, its low bit from bit 9.
            const int k = 4 * x + y;
            const uint32_t index = (((indexWord >> (k + 16)) & 1u) << 1) | ((indexWord >> k) & 1u);
            const int32_t modifier = modifiers[index];
            uint8_t* pixel = tile + 3 * (4 * y + x);
            pixel[0] = clamp255(red + modifier);
            pixel[1] = clamp255(green + modifier);
            pixel[2] = clamp255(blue + modifier);
        }
    }
}

void decodeETC1Block(const uint8_t* block, uint8_t* tile) {
    // Big-endian, so bytes 4 and 5 hold the high index bits and bytes 6 and 7 the low ones.
    const uint32_t indexWord = (static_cast<uint32_t>(block[4]) << 24) |
                               (static_cast<uint32_t>(block[5]) << 16) |
                               (static_cast<uint32_t>(block[6]) << 8) | block[7];
    const bool differential = (block[3] & 2) != 0;
    const bool flipped = (block[3] & 1) != 0;
    int32_t first[3];
    int32_t second[3];
    for (int c = 0; c < 3; ++c) {
        const int32_t byte = block[c];
        if (differential) {
            const int32_t base = byte >> 3;
            first[c] = widen5(base);
            // The mask keeps the sum in the five bits widen5 expects: base 30 with delta 3 wraps
            // to 1.
            second[c] = widen5((base + kDeltaTable[byte & 7]) & 31);
        } else {
            first[c] = widen4(byte >> 4);
            second[c] = widen4(byte & 15);
        }
    }
    decodeETC1SubBlock(tile, first[0], first[1], first[2], kModifierTable[block[3] >> 5], indexWord, false,
                       flipped);
    decodeETC1SubBlock(tile, second[0], second[1], second[2], kModifierTable[(block[3] >> 2) & 7], indexWord,
                       true, flipped);
}

size_t etc1EncodedSize(uint32_t width, uint32_t height) {
    // Partial blocks count as whole ones: 5 x 4 pixels take 2 * 1 * 8 = 16 bytes.
    return ((static_cast<size_t>(width) + 3) / 4) * ((static_cast<size_t>(height) + 3) / 4) * 8;
}

int decodeETC1Image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, uint32_t pixelSize,
                    uint32_t stride) {
    if (pixelSize != 2 && pixelSize != 3) return -1;
    // The product is taken in 64 bits, since a large width times pixelSize could wrap in 32.
    if (static_cast<uint64_t>(stride) < static_cast<uint64_t>(width) * pixelSize) return -1;
    uint8_t tile[48];
    const size_t blocksAcross = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksDown = (static_cast<size_t>(height) + 3) / 4;
    for (size_t by = 0; by < blocksDown; ++by) {
        for (size_t bx = 0; bx < blocksAcross; ++bx, in += 8) {
            decodeETC1Block(in, tile);
            // Only the part of the tile inside the image is written.
            const size_t x0 = bx * 4;
            const size_t y0 = by * 4;
            // Rounding up the block count still leaves x0 below width, so the subtraction cannot
            // wrap; at width 5 the second block has x0 = 4 and one column.
            const size_t columns = width - x0 < 4 ? width - x0 : 4;
            const size_t rows = height - y0 < 4 ? height - y0 : 4;
            for (size_t y = 0; y < rows; ++y) {
                uint8_t* row = out + (y0 + y) * stride + x0 * pixelSize;
                const uint8_t* source = tile + 12 * y;
                for (size_t x = 0; x < columns; ++x, source += 3) {
                    if (pixelSize == 3) {
                        row[0] = source[0];
                        row[1] = source[1];
                        row[2] = source[2];
                        row += 3;
                    } else {
                        const uint16_t word = static_cast<uint16_t>(
                            ((source[0] >> 3) << 11) | ((source[1] >> 2) << 5) | (source[2] >> 3));
                        // The low byte goes first whatever the host's byte order, and byte writes
                        // need no alignment of the output. RGB (255, 128, 0) packs to 0xFC00,
                        // stored as 00 FC.
                        row[0] = static_cast<uint8_t>(word & 0xFF);
                        row[1] = static_cast<uint8_t>(word >> 8);
                        row += 2;
                    }
                }
            }
        }
    }
    return 0;
}

} // namespace kite
