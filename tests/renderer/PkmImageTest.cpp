/*
 * Checks that PKM files with ETC blocks are decoded to RGB888 pixels without padding, and that
 * inconsistent headers or missing blocks are refused. Tests join pkmHeader with one or more
 * constant blocks whose decoded colours are known, then compare the image pixel by pixel. The
 * decoding test enters through initWithImageData, which has to recognise the format, while the
 * refusals call the ETC reader directly.
 */
#include "renderer/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

// PKM stores its numbers high byte first, and both bytes must already exist in the buffer. Only
// the low 16 bits of the value are kept.
void putBE16(Bytes& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

// A PKM header; the blocks are appended by the caller.
Bytes pkmHeader(uint32_t encodedWidth, uint32_t encodedHeight, uint32_t width, uint32_t height,
                uint32_t format = 0) {
    Bytes bytes(16, 0);
    std::memcpy(bytes.data(), "PKM 10", 6);
    putBE16(bytes, 6, format);
    putBE16(bytes, 8, encodedWidth);
    putBE16(bytes, 10, encodedHeight);
    putBE16(bytes, 12, width);
    putBE16(bytes, 14, height);
    return bytes;
}

// Block a: columns 0-1 (255, 2, 2), columns 2-3 (2, 2, 2). Block b: every pixel (8, 8, 8).
constexpr uint8_t kBlockA[8] = {0xF0, 0, 0, 0, 0, 0, 0, 0};
// Block a differs between its column pairs and block b does not, so swapped blocks and shifted
// columns both change the pixels that the test compares.
constexpr uint8_t kBlockB[8] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

void append(Bytes& bytes, const uint8_t (&block)[8]) {
    bytes.insert(bytes.end(), block, block + 8);
}

Rgb imagePixel(const Image& image, int x, int y) {
    // Rows follow each other without padding: pixel (5, 4) of a 6 x 5 image starts at (4 * 6 + 5)
    // * 3 = 87, the last three of 90 bytes.
    const uint8_t* p = image.getData() + (y * image.getWidth() + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST(PkmImageTest, DecodesToTightRgb888Rows) {
    // 6 x 5 pixels in 2 x 2 blocks: a b / b a.
    Bytes file = pkmHeader(8, 8, 6, 5);
    // Sizes round up to multiples of four, so 6 x 5 is stored as 8 x 8. The decoded columns 6 and
    // 7 and rows 5 to 7 have to be dropped.
    append(file, kBlockA);
    append(file, kBlockB);
    append(file, kBlockB);
    append(file, kBlockA);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getFileType(), Image::Format::ETC);
    EXPECT_EQ(image.getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image.getWidth(), 6);
    EXPECT_EQ(image.getHeight(), 5);
    EXPECT_EQ(image.getDataLen(), 6 * 5 * 3);
    EXPECT_EQ(image.getNumberOfMipmaps(), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            Rgb expected = {8, 8, 8};
            // True for the top left and bottom right blocks. Pixel (5, 4) is past 4 in both
            // directions, so it belongs to block a, and 5 % 4 = 1 puts it in the first column
            // pair.
            const bool blockA = (x < 4) == (y < 4);
            if (blockA) expected = x % 4 < 2 ? Rgb{255, 2, 2} : Rgb{2, 2, 2};
            EXPECT_EQ(imagePixel(image, x, y), expected) << x << "," << y;
        }
    }
}

TEST(PkmImageTest, RefusesBadHeadersAndMissingBlocks) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes oneBlock = pkmHeader(4, 4, 4, 4);
    append(oneBlock, kBlockA);
    // Takes the header by value and returns it with a single block, so a 4 x 4 image is complete
    // and only its header can be at fault.
    auto withBlock = [](Bytes header) {
        append(header, kBlockA);
        return header;
    };
    Bytes truncated = oneBlock;
    truncated.pop_back();
    // The encoded size must be the real size rounded up to four, so a height of 5 needs 8 rather
    // than 4. The 4096 x 4096 case would need 1024 * 1024 blocks, 8 MiB, and has 8 bytes.
    const Case cases[] = {
        {"EncodedWidthFourMore", withBlock(pkmHeader(8, 4, 4, 4))},
        {"EncodedHeightSmaller", withBlock(pkmHeader(4, 4, 4, 5))},
        {"ZeroWidth", withBlock(pkmHeader(0, 4, 0, 4))},
        {"ZeroHeight", withBlock(pkmHeader(4, 0, 4, 0))},
        {"OtherFormat", withBlock(pkmHeader(4, 4, 4, 4, 1))},
        {"TruncatedBlock", truncated},
        // 4096 x 4096 declared, one block present.
        {"MissingBlocks", withBlock(pkmHeader(4096, 4096, 4096, 4096))},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_FALSE(image.initWithETCData(c.file.data(), static_cast<ssize_t>(c.file.size()))) << c.name;
        EXPECT_EQ(image.getData(), nullptr) << c.name;
    }
    Image image;
    // The same block untruncated is accepted, so the last byte alone decides the truncated case.
    EXPECT_TRUE(image.initWithETCData(oneBlock.data(), static_cast<ssize_t>(oneBlock.size())));
}

} // namespace
} // namespace kite
