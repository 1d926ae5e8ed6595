#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

// The three S3TC block kinds.
enum class S3TCKind { DXT1, DXT3, DXT5 };

// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT3 and DXT5.
size_t s3tcBlockSize(S3TCKind kind);

// Bytes of the blocks of a width x height level: ((width + 3) / 4) x ((height + 3) / 4) blocks.
size_t s3tcEncodedSize(uint32_t width, uint32_t height, S3TCKind kind);
// Bytes of a width x height image stored as 4 x 4 blocks of blockSize bytes, partial blocks whole.
size_t blockImageBytes(uint32_t width, uint32_t height, size_t blockSize);

// Decodes the whole 4 x 4 blocks of a level (width / 4 across, height / 4 down) into RGBA8888
// pixels, width pixels a row. Blocks are read where the level stores them (rows of
// (width + 3) / 4 blocks), so the input must hold s3tcEncodedSize(width, height, kind) bytes.
// Pixels outside whole blocks are not written: the caller zero-fills the output, which needs
// width x height x 4 bytes; nothing beyond that is written.
void decodeS3TCImage(const uint8_t* blocks, uint8_t* rgba, uint32_t width, uint32_t height, S3TCKind kind);

// Helpers shared with the ATC decoder.
namespace s3tc {

// Writes the 16 alpha values of an explicit (DXT3) alpha block.
void decodeExplicitAlpha(const uint8_t* block, uint8_t* alpha);
// Writes the 16 alpha values of an interpolated (DXT5) alpha block.
void decodeInterpolatedAlpha(const uint8_t* block, uint8_t* alpha);

} // namespace s3tc

} // namespace kite
