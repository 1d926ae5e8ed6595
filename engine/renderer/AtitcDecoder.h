#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// The three ATC block kinds.
enum class ATITCKind { RGB, EXPLICIT_ALPHA, INTERPOLATED_ALPHA };

// Bytes of one 4 x 4 block: 8 for RGB, 16 for the alpha kinds.
size_t atitcBlockSize(ATITCKind kind);

// Bytes of the blocks of a width x height level: ((width + 3) / 4) x ((height + 3) / 4) blocks.
size_t atitcEncodedSize(uint32_t width, uint32_t height, ATITCKind kind);

// Decodes the whole 4 x 4 blocks of a level into RGBA8888 pixels, width pixels a row, with the
// block placement, margins and input size of decodeS3TCImage; nothing beyond width x height x 4
// bytes of output is written.
void decodeATITCImage(const uint8_t* blocks, uint8_t* rgba, uint32_t width, uint32_t height, ATITCKind kind);

} // namespace kite
