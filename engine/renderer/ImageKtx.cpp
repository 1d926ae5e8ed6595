/*
 * Reads a KTX file holding ATC blocks, locates each mipmap level behind its size word, and passes
 * the table to adoptBlockLevels for copying or software decoding. The internal format selects the
 * decoder kind, the render format and the bytes per block together, so a new format needs all
 * three. Nothing in the image changes until every level has been found inside the data.
 */
#include "renderer/Image.h"

#include "base/Configuration.h"
#include "renderer/AtitcDecoder.h"
#include "renderer/ByteReading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kite {

namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr size_t kKtxHeaderSize = 64;
// Each level's blocks follow a 32-bit image size word.
constexpr size_t kImageSizeWord = 4;

constexpr uint32_t kGLAtcRGB = 0x8C92;
constexpr uint32_t kGLAtcExplicitAlpha = 0x8C93;
constexpr uint32_t kGLAtcInterpolatedAlpha = 0x87EE;

// Blocks of 4 x 4 pixels: ATC kinds have 8 or 16 bytes a block, other formats none.
size_t encodedLevelSize(uint32_t width, uint32_t height, size_t blockSize) {
    // Sides round up to whole blocks: 5 x 4 pixels at 8 bytes a block make 2 x 1 blocks, or 16
    // bytes.
    return ((static_cast<size_t>(width) + 3) / 4) * ((static_cast<size_t>(height) + 3) / 4) * blockSize;
}

} // namespace

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < static_cast<ssize_t>(kKtxHeaderSize)) return false;
    const uint32_t glInternalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    const uint32_t levelCount = readLE32(data + 56);
    const uint32_t keyValueSize = readLE32(data + 60);
    if (levelCount > static_cast<uint32_t>(MIPMAP_MAX)) return false;
    if (width > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;

    bool known = true;
    ATITCKind kind = ATITCKind::RGB;
    PixelFormat compressedFormat = PixelFormat::NONE;
    // Stays 0 for an unlisted format, whose levels then measure zero bytes each.
    size_t blockSize = 0;
    switch (glInternalFormat) {
    case kGLAtcRGB:
        kind = ATITCKind::RGB;
        compressedFormat = PixelFormat::ATC_RGB;
        blockSize = 8;
        break;
    case kGLAtcExplicitAlpha:
        kind = ATITCKind::EXPLICIT_ALPHA;
        compressedFormat = PixelFormat::ATC_EXPLICIT_ALPHA;
        blockSize = 16;
        break;
    case kGLAtcInterpolatedAlpha:
        kind = ATITCKind::INTERPOLATED_ALPHA;
        compressedFormat = PixelFormat::ATC_INTERPOLATED_ALPHA;
        blockSize = 16;
        break;
    default:
        known = false;
        break;
    }

    // The key-value data, and for each level its size word and its blocks, must be in the data.
    const size_t length = static_cast<size_t>(dataLen);
    // Checked before the sum below, so start can pass the end of the data by no more than the size
    // word.
    if (keyValueSize > length - kKtxHeaderSize) return false;
    // Skips the first level's size word too, so level offsets count from the first block. The
    // words themselves are never read; sizes come from the dimensions.
    const size_t start = kKtxHeaderSize + keyValueSize + kImageSizeWord;
    if (levelCount > 0 && start > length) return false;
    // With no levels start may lie past the end, and a plain subtraction would wrap to a huge
    // length.
    const size_t available = start < length ? length - start : 0;
    if (available > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    const bool hardware = Configuration::getInstance()->supportsATITC();
    // Without the driver's support only ATC blocks can be decoded; anything else has no pixels.
    if (!hardware && !known) return false;
    BlockLevel levels[MIPMAP_MAX];
    int count = 0;
    size_t encodedOffset = 0;
    size_t decodedSize = 0;
    for (uint32_t w = width, h = height; static_cast<uint32_t>(count) < levelCount && (w != 0 || h != 0);
         w >>= 1, h >>= 1) {
        const uint32_t levelWidth = std::max<uint32_t>(w, 1);
        const uint32_t levelHeight = std::max<uint32_t>(h, 1);
        const size_t encodedSize = encodedLevelSize(levelWidth, levelHeight, blockSize);
        // After a level the offset also covers the next size word, which may be absent behind the
        // last level, so the offset can exceed available and has to be tested before the
        // subtraction.
        if (encodedOffset > available || encodedSize > available - encodedOffset) return false;
        levels[count++] = {levelWidth, levelHeight, encodedOffset, encodedSize};
        // An 8 x 8 level at 8 bytes a block takes 32 bytes, so the next level starts at 36.
        encodedOffset += encodedSize + kImageSizeWord;
        decodedSize += static_cast<size_t>(levelWidth) * levelHeight * 4;
    }

    return adoptBlockLevels(data + start, available, levels, count, width, height, hardware, compressedFormat,
                            decodedSize,
                            [kind](const uint8_t* blocks, uint8_t* rgba, uint32_t w, uint32_t h) {
                                decodeATITCImage(blocks, rgba, w, h, kind);
                            });
}

} // namespace kite
