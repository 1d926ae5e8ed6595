#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// Decodes one 8-byte ETC1 block into a tile of 4 x 4 RGB pixels: 48 bytes, row-major, 12 bytes a
// row. Every byte of the tile is written once.
void decodeETC1Block(const uint8_t* block, uint8_t* tile);

// Paints the 8 pixels of one sub-block into the tile. red, green and blue are the sub-block's base
// components widened to 8 bits; modifiers is the modifier-table row of its codeword (4 entries,
// in index order); second selects sub-block 2; flipped is the block's flip bit.
void decodeETC1SubBlock(uint8_t* tile, int32_t red, int32_t green, int32_t blue, const int32_t* modifiers,
                        uint32_t indexWord, bool second, bool flipped);

// Bytes of ETC1 blocks that cover width x height pixels (one 8-byte block per 4 x 4 pixels).
size_t etc1EncodedSize(uint32_t width, uint32_t height);

// Decodes etc1EncodedSize(width, height) bytes of blocks, row by row of blocks, into the output:
// rows stride bytes apart, pixelSize 3 for RGB bytes or 2 for RGB565 words. Only pixels inside
// width x height are written, so the output needs (height - 1) * stride + width * pixelSize bytes.
// Returns 0, or -1 when pixelSize is neither 2 nor 3 or the stride is below a row of pixels.
int decodeETC1Image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, uint32_t pixelSize,
                    uint32_t stride);

} // namespace kite
