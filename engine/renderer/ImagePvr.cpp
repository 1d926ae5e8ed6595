/*
 * Loads PVR containers, trying the version 2 layout first and then version 3. Each loader maps the
 * file's pixel type to a render format, checks that the driver supports it where needed, and walks
 * the data to build a LevelWalk, which adoptBlockLevels turns into one copied block with level
 * pointers. Pixels are never decoded here, so the levels keep their stored form. Until
 * adoptBlockLevels is called the image is untouched, which lets the second loader start fresh
 * after the first has refused.
 */
#include "renderer/Image.h"

#include "base/Configuration.h"
#include "renderer/ByteReading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kite {

namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr size_t kPvrHeaderSize = 52;

uint64_t readLE64(const unsigned char* p) {
    // The low word comes first in the file.
    return static_cast<uint64_t>(readLE32(p)) | (static_cast<uint64_t>(readLE32(p + 4)) << 32);
}

// Version 2 pixel types (low byte of the flags).
constexpr uint32_t kPvr2PVRTC2A = 0x18;
// Named because the version 2 loader tests these types for driver support or block shape, besides
// finding them in the table.
constexpr uint32_t kPvr2PVRTC4A = 0x19;
constexpr uint32_t kPvr2BGRA8888 = 0x1A;

struct Pvr2Type {
    uint32_t type;
    PixelFormat format;
};

constexpr Pvr2Type kPvr2Types[] = {
    {0x10, PixelFormat::RGBA4444},
    {0x11, PixelFormat::RGB5A1},
    {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},
    {0x15, PixelFormat::RGB888},
    {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},
    {kPvr2PVRTC2A, PixelFormat::PVRTC2A},
    {kPvr2PVRTC4A, PixelFormat::PVRTC4A},
    {kPvr2BGRA8888, PixelFormat::BGRA8888},
    {0x1B, PixelFormat::A8},
};

// A version 3 pixel format key: four channel letters and their bit counts, in file order.
constexpr uint64_t channels(const char (&letters)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // Letters fill the low four bytes and bit counts the high four, with a space stored as 0. "rgb
    // " with 5, 6, 5, 0 gives 0x0005060500626772, the value readLE64 returns for those eight file
    // bytes.
    uint64_t key = 0;
    const uint8_t bits[4] = {b0, b1, b2, b3};
    for (int i = 0; i < 4; ++i) {
        const uint8_t letter = letters[i] == ' ' ? 0 : static_cast<uint8_t>(letters[i]);
        key |= static_cast<uint64_t>(letter) << (8 * i);
        key |= static_cast<uint64_t>(bits[i]) << (8 * (i + 4));
    }
    return key;
}

// Compressed formats are plain small numbers, with the upper half of the key zero, so they cannot
// collide with a channel key, whose bit counts sit there.
constexpr uint64_t kPvr3PVRTC2 = 0;
constexpr uint64_t kPvr3PVRTC2A = 1;
constexpr uint64_t kPvr3PVRTC4 = 2;
constexpr uint64_t kPvr3PVRTC4A = 3;
constexpr uint64_t kPvr3BGRA8888 = channels("bgra", 8, 8, 8, 8);

struct Pvr3Type {
    uint64_t key;
    PixelFormat format;
};

constexpr Pvr3Type kPvr3Types[] = {
    {kPvr3BGRA8888, PixelFormat::BGRA8888},
    {channels("rgba", 8, 8, 8, 8), PixelFormat::RGBA8888},
    {channels("rgba", 4, 4, 4, 4), PixelFormat::RGBA4444},
    {channels("rgba", 5, 5, 5, 1), PixelFormat::RGB5A1},
    {channels("rgb ", 5, 6, 5, 0), PixelFormat::RGB565},
    {channels("rgb ", 8, 8, 8, 0), PixelFormat::RGB888},
    {channels("a   ", 8, 0, 0, 0), PixelFormat::A8},
    {channels("l   ", 8, 0, 0, 0), PixelFormat::I8},
    {channels("la  ", 8, 8, 0, 0), PixelFormat::AI88},
    {kPvr3PVRTC2, PixelFormat::PVRTC2},
    {kPvr3PVRTC2A, PixelFormat::PVRTC2A},
    {kPvr3PVRTC4, PixelFormat::PVRTC4},
    {kPvr3PVRTC4A, PixelFormat::PVRTC4A},
};

// How a level is cut into blocks: pixels per block and the divisors of width and height.
struct BlockShape {
    uint64_t pixels;
    uint32_t across;
    uint32_t down;
};

constexpr BlockShape kPixelBlocks = {1, 1, 1};
// At 4 bits a pixel, 16 pixels make 8 bytes; the 32 pixels of the next shape make 8 bytes at 2
// bits.
constexpr BlockShape kPVRTC4Blocks = {16, 4, 4};
constexpr BlockShape kPVRTC2Blocks = {32, 8, 4};

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    // A product too large for 64 bits becomes the largest value, so the callers' std::min picks
    // the bytes that are left rather than a small wrapped length.
    if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<uint64_t>::max();
    return product;
}

// The levels a walk over length bytes finds; false when it needs more than MIPMAP_MAX levels.
// Each level is at least 2 x 2 blocks and never longer than what is left of the bytes.
struct LevelWalk {
    Image::BlockLevel levels[Image::MIPMAP_MAX];
    int count = 0;
};

size_t levelSize(uint32_t width, uint32_t height, const BlockShape& shape, int bitsPerPixel) {
    // The minimum of two blocks matters for small levels: at 4 bits a pixel a 4 x 4 PVRTC level
    // divides to 1 x 1 block but is counted as 2 x 2, or 32 bytes.
    const uint64_t across = std::max<uint64_t>(width / shape.across, 2);
    const uint64_t down = std::max<uint64_t>(height / shape.down, 2);
    const uint64_t blockBytes = shape.pixels * static_cast<uint64_t>(bitsPerPixel) / 8;
    return saturatingMultiply(saturatingMultiply(across, down), blockBytes);
}

bool isPowerOfTwoOrZero(uint32_t x) {
    // Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, while 96 & 95 is
    // 64. For 0 the subtraction wraps, and the result is still 0.
    return (x & (x - 1)) == 0;
}

// Both loaders ask this before requesting the bits per pixel, so a format without a row in the
// table is refused first.
bool hasTableRow(PixelFormat format) {
    const auto& table = Texture2D::getPixelFormatTable();
    return table.find(format) != table.end();
}

} // namespace

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
    // The order matters only for data carrying both marks, since version 2 has its mark at byte 44
    // and version 3 at byte 0.
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < static_cast<ssize_t>(kPvrHeaderSize)) return false;
    if (std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t type = readLE32(data + 16) & 0xFF;
    const uint32_t pixelBytes = readLE32(data + 20);
    const size_t available = static_cast<size_t>(dataLen) - kPvrHeaderSize;
    // The declared pixel data must be there.
    if (pixelBytes > available) return false;
    // Level lengths are kept as int32_t, and the whole rest of the data is copied, not just the
    // declared pixel bytes.
    if (available > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    if (width > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;

    const Configuration* configuration = Configuration::getInstance();
    if (!configuration->supportsNPOT() && (!isPowerOfTwoOrZero(width) || !isPowerOfTwoOrZero(height)))
        return false;
    // Driver support is tested by file type before the lookup, because the table lists these
    // formats whether or not they can be used.
    if ((type == kPvr2PVRTC2A || type == kPvr2PVRTC4A) && !configuration->supportsPVRTC()) return false;
    if (type == kPvr2BGRA8888 && !configuration->supportsBGRA8888()) return false;
    PixelFormat format = PixelFormat::NONE;
    for (const Pvr2Type& entry : kPvr2Types)
        if (entry.type == type) format = entry.format;
    if (format == PixelFormat::NONE || !hasTableRow(format)) return false;

    const BlockShape& shape =
        type == kPvr2PVRTC4A ? kPVRTC4Blocks : (type == kPvr2PVRTC2A ? kPVRTC2Blocks : kPixelBlocks);
    const int bitsPerPixel = Texture2D::getBitsPerPixelForFormat(format);
    LevelWalk walk;
    uint32_t w = width;
    uint32_t h = height;
    // Version 2 levels are found by using up the declared bytes, not by a count. For an 8 x 8
    // picture at 4 bits a pixel and 96 declared bytes, each level takes the 32-byte minimum, which
    // gives 8 x 8, 4 x 4 and 2 x 2.
    for (size_t offset = 0; offset < pixelBytes;) {
        // The levels array is full while bytes remain, so another entry would be written past its
        // end.
        if (walk.count == MIPMAP_MAX) return false;
        // The last level is cut to the bytes that are left, so offset ends exactly at pixelBytes.
        const size_t length = std::min<size_t>(levelSize(w, h, shape, bitsPerPixel), pixelBytes - offset);
        walk.levels[walk.count++] = {w, h, offset, length};
        offset += length;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }

    // The levels stay as stored: the driver draws them, or BGRA was swizzled in place.
    if (!adoptBlockLevels(data + kPvrHeaderSize, available, walk.levels, walk.count, width, height, true,
                          format, 0, {}))
        return false;
    // No alpha flag is read from a version 2 header, so the image records that the state is
    // unknown.
    _isPremultipliedAlphaKnown = false;
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < static_cast<ssize_t>(kPvrHeaderSize)) return false;
    if (std::memcmp(data, "PVR\x03", 4) != 0) return false;
    const uint32_t flags = readLE32(data + 4);
    const uint64_t key = readLE64(data + 8);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmapCount = readLE32(data + 44);
    const uint32_t metadataSize = readLE32(data + 48);
    // The metadata must be there.
    if (metadataSize > static_cast<size_t>(dataLen) - kPvrHeaderSize) return false;
    if (width > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;
    // This bound is what lets the walk below fill its array without a check on each pass.
    if (mipmapCount > static_cast<uint32_t>(MIPMAP_MAX)) return false;

    const Configuration* configuration = Configuration::getInstance();
    const bool pvrtc2 = key == kPvr3PVRTC2 || key == kPvr3PVRTC2A;
    const bool pvrtc4 = key == kPvr3PVRTC4 || key == kPvr3PVRTC4A;
    if ((pvrtc2 || pvrtc4) && !configuration->supportsPVRTC()) return false;
    if (key == kPvr3BGRA8888 && !configuration->supportsBGRA8888()) return false;
    PixelFormat format = PixelFormat::NONE;
    // The whole 64-bit key has to match, so the same letters with other bit counts are a different
    // format.
    for (const Pvr3Type& entry : kPvr3Types)
        if (entry.key == key) format = entry.format;
    if (format == PixelFormat::NONE || !hasTableRow(format)) return false;

    const size_t start = kPvrHeaderSize + metadataSize;
    const size_t available = static_cast<size_t>(dataLen) - start;
    if (available > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    const BlockShape& shape = pvrtc4 ? kPVRTC4Blocks : (pvrtc2 ? kPVRTC2Blocks : kPixelBlocks);
    const int bitsPerPixel = Texture2D::getBitsPerPixelForFormat(format);
    LevelWalk walk;
    uint32_t w = width;
    uint32_t h = height;
    size_t offset = 0;
    // Here the header's count decides how many levels there are. When the data runs out early, the
    // remaining levels get length 0 at the end offset, and a count of 0 leaves the image without a
    // render format.
    for (uint32_t i = 0; i < mipmapCount; ++i) {
        const size_t length = std::min<size_t>(levelSize(w, h, shape, bitsPerPixel), available - offset);
        walk.levels[walk.count++] = {w, h, offset, length};
        offset += length;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }

    // The levels stay as stored: the driver draws them, or BGRA was swizzled in place.
    if (!adoptBlockLevels(data + start, available, walk.levels, walk.count, width, height, true, format, 0,
                          {}))
        return false;
    // Set after adoption because adoptBlockLevels takes no argument for it; bit 1 of the flags
    // marks colours already multiplied by alpha.
    _hasPremultipliedAlpha = (flags & 2) != 0;
    return true;
}

} // namespace kite
