/*
 * Builds DDS files in memory, loads them through Image and checks the format, levels and pixels
 * that come out. CapabilityOverride decides which of two paths is taken: with S3TC support the
 * blocks are kept as they are, and without it each level is decoded to RGBA. ddsHeader makes the
 * 128 bytes in front, and the tests append blocks or filler behind it, level after level from the
 * largest down. The limits on level count and data size are tested from both sides.
 */
#include "renderer/Image.h"

#include "ImageFileBytes.h"
#include "support/CapabilityOverride.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;
using test::CapabilityOverride;
using test::levelPixel;
using test::putLE32;

// A 128-byte DDS header.
Bytes ddsHeader(uint32_t width, uint32_t height, uint32_t mipmapCount, const char* fourCC) {
    // Only the fields set here are filled in and the rest of the header stays zero. Height comes
    // before width in the file. The four letters at offset 84 are copied without a terminator, so
    // fourCC must hold at least 4 characters.
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    putLE32(bytes, 12, height);
    putLE32(bytes, 16, width);
    putLE32(bytes, 28, mipmapCount);
    std::memcpy(bytes.data() + 84, fourCC, 4);
    return bytes;
}

// A DXT1 block of one colour: c0 = colour, c1 = 0, every index 0.
void putSolidDxt1(Bytes& bytes, uint16_t colour) {
    // Colours are stored low byte first, so 0xF800 becomes 00 F8. The four index bytes are zero,
    // which picks c0 for all 16 pixels.
    const uint8_t block[8] = {
        static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), block, block + 8);
}

// c0 = 0xFFFF, c1 = 0, every index 2: (162, 167, 162, 255) everywhere.
void putThirdDxt1(Bytes& bytes) {
    // 0xAA is the bit pair 10 four times over, so each byte gives index 2 to a row of four pixels.
    // That index is the mix of two parts c0 and one part c1.
    const uint8_t block[8] = {0xFF, 0xFF, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA};
    bytes.insert(bytes.end(), block, block + 8);
}

TEST(DdsImageTest, KeepsBlocksCompressedWithS3TCSupport) {
    CapabilityOverride s3tc{GLCapability::S3TC, true};
    // An unknown code is still accepted when the hardware path is on: it gets the format NONE and
    // is sized at 16 bytes a block.
    struct Case {
        const char* fourCC;
        PF format;
        int32_t blockSize;
        // What the image answers; the block formats have no row in the pixel-format table.
        bool compressed;
        bool alpha;
    };
    for (const Case& c :
         {Case{"DXT1", PF::S3TC_DXT1, 8, true, false}, Case{"DXT3", PF::S3TC_DXT3, 16, true, true},
          Case{"DXT5", PF::S3TC_DXT5, 16, true, true}, Case{"ABCD", PF::NONE, 16, false, false}}) {
        // 8 x 8 with four levels: 4, 1, 1 and 1 blocks.
        Bytes file = ddsHeader(8, 8, 4, c.fourCC);
        file.resize(128 + 7 * c.blockSize, 0x5A);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size()))) << c.fourCC;
        EXPECT_EQ(image.getFileType(), Image::Format::S3TC);
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.fourCC;
        EXPECT_EQ(image.isCompressed(), c.compressed) << c.fourCC;
        EXPECT_EQ(image.hasAlpha(), c.alpha) << c.fourCC;
        EXPECT_EQ(image.getDataLen(), 7 * c.blockSize);
        ASSERT_EQ(image.getNumberOfMipmaps(), 4);
        const int32_t lengths[4] = {4 * c.blockSize, c.blockSize, c.blockSize, c.blockSize};
        // Levels lie one behind the other without gaps. For DXT1 they start at 0, 32, 40 and 48,
        // and the 56 bytes end with the last one.
        const uint8_t* expected = image.getData();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(image.getMipmaps()[i].address, expected) << c.fourCC << " level " << i;
            EXPECT_EQ(image.getMipmaps()[i].len, lengths[i]) << c.fourCC << " level " << i;
            expected += lengths[i];
        }
    }
}

TEST(DdsImageTest, DecodesEveryLevelToRgbaWithoutS3TCSupport) {
    CapabilityOverride noS3tc{GLCapability::S3TC, false};
    // 4 x 4, 2 x 2 and 1 x 1: one block each; the small levels decode to zeros.
    Bytes file = ddsHeader(4, 4, 3, "DXT1");
    for (int i = 0; i < 3; ++i) putThirdDxt1(file);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 4);
    // The length is that of the decoded pixels at 4 bytes each, 4 * 4 * 4 + 2 * 2 * 4 + 4 = 84,
    // and not the 24 bytes of blocks in the file.
    EXPECT_EQ(image.getDataLen(), 64 + 16 + 4);
    ASSERT_EQ(image.getNumberOfMipmaps(), 3);
    const MipmapLevel* levels = image.getMipmaps();
    EXPECT_EQ(levels[0].address, image.getData());
    EXPECT_EQ(levels[0].len, 64);
    EXPECT_EQ(levels[1].address, image.getData() + 64);
    EXPECT_EQ(levels[1].len, 16);
    EXPECT_EQ(levels[2].address, image.getData() + 80);
    EXPECT_EQ(levels[2].len, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(levelPixel(levels[0], 4, x, y), (std::array<uint8_t, 4>{162, 167, 162, 255}));
    for (int i = 64; i < 84; ++i) EXPECT_EQ(image.getData()[i], 0) << i;
}

TEST(DdsImageTest, SoftwareLevelKeepsZerosOutsideWholeBlocks) {
    CapabilityOverride noS3tc{GLCapability::S3TC, false};
    // 6 x 4: the left block is whole, the right one covers only columns 4 and 5.
    Bytes file = ddsHeader(6, 4, 1, "DXT1");
    // Full red in 5 bits is 31, which decodes to 31 * 8 = 248. The second block is green so that
    // any pixel decoded from it would stand out against the expected zeros.
    putSolidDxt1(file, 0xF800);
    putSolidDxt1(file, 0x07E0);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    ASSERT_EQ(image.getNumberOfMipmaps(), 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const std::array<uint8_t, 4> expected =
                x < 4 ? std::array<uint8_t, 4>{248, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
            EXPECT_EQ(levelPixel(image.getMipmaps()[0], 6, x, y), expected) << x << "," << y;
        }
    }
}

TEST(DdsImageTest, UnknownFourCCFailsWithoutS3TCSupport) {
    // Nothing can decode it: no all-zero image is reported as a success.
    CapabilityOverride noS3tc{GLCapability::S3TC, false};
    // The same code is accepted when the blocks are kept as they are, so here the refusal comes
    // from the decoding path.
    Bytes file = ddsHeader(4, 4, 1, "ABCD");
    file.resize(128 + 16, 0xFF);
    Image image;
    EXPECT_FALSE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getData(), nullptr);
}

TEST(DdsImageTest, LevelCountIsAtLeastOneAndStopsAtZeroSize) {
    CapabilityOverride s3tc{GLCapability::S3TC, true};
    struct Case {
        uint32_t width, height, mipmapCount;
        int levels;
        size_t blocks;
    };
    // A zero dimension counts as 1 while the other is non-zero.
    for (const Case& c : {Case{4, 4, 0, 1, 1}, Case{8, 2, 16, 4, 2 + 1 + 1 + 1}, Case{1, 1, 16, 1, 1}}) {
        // The file holds exactly the blocks of the levels expected. 8 x 2 goes down through 4 x 1
        // and 2 x 1 to 1 x 1, which is 2 + 1 + 1 + 1 = 5 blocks, and the 16 levels claimed are cut
        // to 4. A claimed count of 0 still gives one level.
        Bytes file = ddsHeader(c.width, c.height, c.mipmapCount, "DXT1");
        file.resize(128 + 8 * c.blocks, 0);
        Image image;
        ASSERT_TRUE(image.initWithS3TCData(file.data(), static_cast<ssize_t>(file.size()))) << c.width;
        EXPECT_EQ(image.getNumberOfMipmaps(), c.levels) << c.width << "x" << c.height;
    }
}

TEST(DdsImageTest, RefusesHostileHeaders) {
    for (bool hardware : {true, false}) {
        CapabilityOverride s3tc{GLCapability::S3TC, hardware};
        // More levels than an image holds.
        Bytes tooManyLevels = ddsHeader(1 << 16, 1, 17, "DXT1");
        tooManyLevels.resize(128 + 8 * ((1 << 15) + 8), 0);
        // Levels that the data does not hold: one block short, and a size whose blocks would
        // need gigabytes.
        Bytes shortLevel = ddsHeader(8, 8, 2, "DXT5");
        shortLevel.resize(128 + 16 * 4, 0);
        // Rounding this width up to whole blocks adds 3, which already overflows a signed 32-bit
        // value, so the size has to be worked out in a wider type.
        Bytes huge = ddsHeader(0x7FFFFFFF, 0x7FFFFFFF, 1, "DXT1");
        huge.resize(128 + 64, 0);
        // Read as a signed 32-bit value this width is -1.
        Bytes negative = ddsHeader(0xFFFFFFFF, 4, 1, "DXT1");
        negative.resize(128 + 64, 0);
        Bytes headerOnly = ddsHeader(4, 4, 1, "DXT1");
        // One byte less than the header, so even its fixed fields cannot be relied on.
        headerOnly.resize(127);
        const Bytes* files[] = {&tooManyLevels, &shortLevel, &huge, &negative, &headerOnly};
        for (size_t i = 0; i < std::size(files); ++i) {
            const Bytes* file = files[i];
            Image image;
            EXPECT_FALSE(image.initWithImageData(file->data(), static_cast<ssize_t>(file->size())))
                << "file " << i << (hardware ? " hardware" : " software");
            // A failed load must leave no buffer behind that a caller could mistake for an image.
            EXPECT_EQ(image.getData(), nullptr);
        }
    }
}

TEST(DdsImageTest, SixteenLevelsAreAccepted) {
    CapabilityOverride s3tc{GLCapability::S3TC, true};
    // 32768 x 1 halves down to 1 x 1 in 16 levels.
    size_t blocks = 0;
    // Each level is one block high, so only the width counts: 8192 + 4096 + ... + 1 for widths
    // down to 4, then one block each for 2 and 1, giving 16385. This is the largest accepted level
    // count, one below the 17 refused above.
    for (uint32_t w = 1 << 15; w > 0; w >>= 1) blocks += (w + 3) / 4;
    Bytes file = ddsHeader(1 << 15, 1, 16, "DXT1");
    file.resize(128 + 8 * blocks, 0);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getNumberOfMipmaps(), 16);
}

} // namespace
} // namespace kite
