/*
 * Reads a DDS header, works out where each mipmap level's blocks lie, and hands that table to
 * adoptBlockLevels, which either keeps the blocks for the driver or decodes them through the
 * lambda given here. Every header value is checked against the data before the image is touched.
 * The block kind picked from the four-character code drives both the size of each level and the
 * decoder.
 */
#include "renderer/Image.h"

#include "base/Configuration.h"
#include "renderer/ByteReading.h"
#include "renderer/S3tcDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kite {

namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr size_t kDdsHeaderSize = 128;

} // namespace

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    // Comparing as signed values also refuses a negative length.
    if (!data || dataLen < static_cast<ssize_t>(kDdsHeaderSize)) return false;
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    const uint32_t mipmapCount = readLE32(data + 28);
    const unsigned char* fourCC = data + 84;
    if (mipmapCount > static_cast<uint32_t>(MIPMAP_MAX)) return false;
    // The sizes end up in int fields, so a larger value would turn negative there.
    if (width > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;

    bool known = true;
    S3TCKind kind = S3TCKind::DXT1;
    PixelFormat compressedFormat = PixelFormat::S3TC_DXT1;
    if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        kind = S3TCKind::DXT3;
        compressedFormat = PixelFormat::S3TC_DXT3;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        kind = S3TCKind::DXT5;
        compressedFormat = PixelFormat::S3TC_DXT5;
    } else if (std::memcmp(fourCC, "DXT1", 4) != 0) {
        // Decoded nowhere and uploaded nowhere, but laid out with 16-byte blocks.
        known = false;
        kind = S3TCKind::DXT3;
        compressedFormat = PixelFormat::NONE;
    }

    // Every level's blocks must be in the data.
    const size_t available = static_cast<size_t>(dataLen) - kDdsHeaderSize;
    // Level lengths are stored as int32_t, and no level can be longer than the bytes available.
    if (available > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    // A count of zero still means one level, the full-size picture.
    const uint32_t levelCount = std::max<uint32_t>(mipmapCount, 1);
    const bool hardware = Configuration::getInstance()->supportsS3TC();
    // Without the driver's support only DXT blocks can be decoded; anything else has no pixels.
    if (!hardware && !known) return false;
    BlockLevel levels[MIPMAP_MAX];
    int count = 0;
    size_t encodedOffset = 0;
    size_t decodedSize = 0;
    // Stops at the declared count or once both sides have been halved to zero. An 8 x 2 picture
    // gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1, then ends even if more levels were declared.
    for (uint32_t w = width, h = height; static_cast<uint32_t>(count) < levelCount && (w != 0 || h != 0);
         w >>= 1, h >>= 1) {
        const uint32_t levelWidth = std::max<uint32_t>(w, 1);
        const uint32_t levelHeight = std::max<uint32_t>(h, 1);
        const size_t encodedSize = s3tcEncodedSize(levelWidth, levelHeight, kind);
        // encodedOffset never exceeds available, because each earlier level passed this test, so
        // the subtraction cannot wrap.
        if (encodedSize > available - encodedOffset) return false;
        levels[count++] = {levelWidth, levelHeight, encodedOffset, encodedSize};
        encodedOffset += encodedSize;
        decodedSize += static_cast<size_t>(levelWidth) * levelHeight * 4;
    }

    return adoptBlockLevels(data + kDdsHeaderSize, available, levels, count, width, height, hardware,
                            compressedFormat, decodedSize,
                            [kind](const uint8_t* blocks, uint8_t* rgba, uint32_t w, uint32_t h) {
                                decodeS3TCImage(blocks, rgba, w, h, kind);
                            });
}

} // namespace kite
