// The binary form of the bitmap-font descriptor: "BMF", a version byte, then typed blocks
// {type: 1 byte, size: 4 bytes} + size bytes of data, little-endian. Every read stays inside
// its block, and a block that claims more bytes than the file has ends the walk.

#include "2d/text/BMFontConfiguration.h"

#include <cstdint>
#include <cstring>

namespace kite {

namespace {

constexpr size_t kFileHeaderSize = 4;
constexpr size_t kBlockHeaderSize = 5;
constexpr size_t kInfoPaddingEnd = 11;
constexpr size_t kCharRecordSize = 20;
constexpr size_t kKerningRecordSize = 10;

enum BlockType : uint8_t {
    INFO = 1,
    COMMON = 2,
    PAGES = 3,
    CHARS = 4,
    KERNING_PAIRS = 5,
};

uint16_t readU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t readS16(const unsigned char* p) {
    return static_cast<int16_t>(readU16(p));
}
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void BMFontConfiguration::parseBinaryDescriptor(const unsigned char* data, size_t size,
                                                const std::string& fntFile) {
    size_t at = kFileHeaderSize;
    while (at <= size && size - at >= kBlockHeaderSize) {
        const uint8_t type = data[at];
        const size_t blockSize = readU32(data + at + 1);
        if (blockSize > size - at - kBlockHeaderSize) break;
        const unsigned char* block = data + at + kBlockHeaderSize;

        switch (type) {
        case INFO:
            // Only the padding is read: up, right, down, left at offsets 7 to 10.
            if (blockSize >= kInfoPaddingEnd) {
                _padding.top = block[7];
                _padding.right = block[8];
                _padding.bottom = block[9];
                _padding.left = block[10];
            }
            break;
        case COMMON:
            if (blockSize >= 2) _lineHeight = readU16(block);
            break;
        case PAGES: {
            // The first name ends at its zero or at the end of the block, whichever comes first.
            const void* zero = std::memchr(block, 0, blockSize);
            const size_t length =
                zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - block) : blockSize;
            setPage(std::string(reinterpret_cast<const char*>(block), length), fntFile);
            break;
        }
        case CHARS:
            for (size_t i = 0; i < blockSize / kCharRecordSize; ++i) {
                const unsigned char* record = block + i * kCharRecordSize;
                BMFontCharDef definition;
                definition.charID = readU32(record);
                definition.rect.origin.x = readU16(record + 4);
                definition.rect.origin.y = readU16(record + 6);
                definition.rect.size.width = readU16(record + 8);
                definition.rect.size.height = readU16(record + 10);
                definition.xOffset = readS16(record + 12);
                definition.yOffset = readS16(record + 14);
                definition.xAdvance = readS16(record + 16);
                addCharDefinition(definition);
            }
            break;
        case KERNING_PAIRS:
            for (size_t i = 0; i < blockSize / kKerningRecordSize; ++i) {
                const unsigned char* record = block + i * kKerningRecordSize;
                addKerning(kerningKey(readU32(record), readU32(record + 4)), readS16(record + 8));
            }
            break;
        default:
            break;
        }
        at += kBlockHeaderSize + blockSize;
    }
}

} // namespace kite
