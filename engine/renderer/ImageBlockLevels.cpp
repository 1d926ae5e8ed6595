/*
 * Turns a table of compressed mipmap levels into the image's pixel block, either by copying the
 * encoded bytes unchanged for the driver or by decoding each level to RGBA8888, one after the
 * other. All levels share the single allocation behind _data, and the _mipmaps entries point into
 * it. Every failing return comes before adoptPixels, so a refused call leaves the image as it was.
 */
#include "renderer/Image.h"

#include <cstdlib>
#include <cstring>

namespace kite {

bool Image::adoptBlockLevels(const unsigned char* levelData, size_t available, const BlockLevel* levels,
                             int count, uint32_t width, uint32_t height, bool hardware,
                             Texture2D::PixelFormat compressedFormat, size_t decodedSize,
                             const BlockDecoder& decode) {
    unsigned char* block = nullptr;
    size_t blockSize = 0;
    if (hardware) {
        blockSize = available;
        if (blockSize > 0) {
            block = static_cast<unsigned char*>(std::malloc(blockSize));
            if (!block) return false;
            std::memcpy(block, levelData, blockSize);
        }
    } else if (decodedSize > 0) {
        if (decodedSize > static_cast<size_t>(MAX_PIXEL_BYTES)) return false;
        blockSize = decodedSize;
        block = static_cast<unsigned char*>(std::calloc(blockSize, 1));
        if (!block) return false;
    }

    // A file without levels keeps no render format.
    const auto format = count == 0 ? Texture2D::PixelFormat::NONE
                                   : (hardware ? compressedFormat : Texture2D::PixelFormat::RGBA8888);
    // The loop below works through _data, so the block has to be adopted before any level is
    // decoded or addressed.
    adoptPixels(block, blockSize, static_cast<int>(width), static_cast<int>(height), format, false);
    size_t decodedOffset = 0;
    for (int i = 0; i < count; ++i) {
        const BlockLevel& level = levels[i];
        if (hardware) {
            _mipmaps[i].address = _data ? _data + level.encodedOffset : nullptr;
            _mipmaps[i].len = static_cast<int32_t>(level.encodedSize);
        } else {
            // Four bytes a pixel: levels of 4 x 4 and 2 x 2 take 64 and 16 bytes, at offsets 0 and
            // 64 of an 80-byte block.
            const size_t length = static_cast<size_t>(level.width) * level.height * 4;
            decode(levelData + level.encodedOffset, _data + decodedOffset, level.width, level.height);
            _mipmaps[i].address = _data + decodedOffset;
            _mipmaps[i].len = static_cast<int32_t>(length);
            decodedOffset += length;
        }
    }
    _numberOfMipmaps = count;
    return true;
}

} // namespace kite
