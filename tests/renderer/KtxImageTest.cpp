/*
 * Checks that KTX files holding ATC textures are decoded in software to RGBA8888 when the driver
 * cannot sample ATC. Each test assembles a file from ktxHeader, a size word for each level and the
 * level's blocks, then loads it through initWithImageData and looks at the mipmap table and single
 * pixels. The remaining tests cover the limits: no levels at all, sixteen levels as the largest
 * accepted count, and headers whose claims do not fit the file. The whole fixture is skipped on a
 * driver with ATC support, where this decoding cannot be expected.
 */
#include "renderer/Image.h"

#include "ImageFileBytes.h"
#include "base/Configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using test::levelPixel;
using test::putLE32;

// The RGB format uses blocks of 8 bytes for 4 x 4 pixels; the two alpha formats below use 16, with
// the alpha half first.
constexpr uint32_t kAtcRGB = 0x8C92;
constexpr uint32_t kAtcExplicitAlpha = 0x8C93;
constexpr uint32_t kAtcInterpolatedAlpha = 0x87EE;

void appendLE32(Bytes& bytes, uint32_t value) {
    // After growing, size() - 4 is the old end, so the value lands directly behind the existing
    // bytes.
    bytes.resize(bytes.size() + 4);
    putLE32(bytes, bytes.size() - 4, value);
}

// A 64-byte KTX header followed by keyValueSize bytes of key-value data.
Bytes ktxHeader(uint32_t glInternalFormat, uint32_t width, uint32_t height, uint32_t levels,
                uint32_t keyValueSize = 0) {
    const uint8_t identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    // The 0x77 fill stays in the key-value data and in the header words that are not set below, so
    // a loader that took either for level data or relied on those words would show it.
    Bytes bytes(64 + keyValueSize, 0x77);
    std::memcpy(bytes.data(), identifier, sizeof identifier);
    // Stored low byte first as 01 02 03 04, the mark of a little-endian file, which agrees with
    // the other words written here.
    putLE32(bytes, 12, 0x04030201);
    putLE32(bytes, 28, glInternalFormat);
    putLE32(bytes, 36, width);
    putLE32(bytes, 40, height);
    putLE32(bytes, 56, levels);
    putLE32(bytes, 60, keyValueSize);
    return bytes;
}

// An ATC RGB block of one colour (mode bit clear, every index 0).
void putSolidAtc(Bytes& bytes, uint16_t c0) {
    // The first colour goes in low byte first. The second colour and the indices stay 0, so all 16
    // pixels take the first colour.
    const uint8_t block[8] = {static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8), 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), block, block + 8);
}

class KtxImageTest : public testing::Test {
protected:
    void SetUp() override {
        // No driver here offers ATC, and it cannot be forced on.
        if (Configuration::getInstance()->supportsATITC()) GTEST_SKIP() << "the driver samples ATC";
    }
};

TEST_F(KtxImageTest, DecodesLevelsPastKeyValueDataAndSizeWords) {
    // 8 x 8 then 4 x 4, after 8 bytes of key-value data; each level follows its size word.
    Bytes file = ktxHeader(kAtcRGB, 8, 8, 2, 8);
    appendLE32(file, 32);
    // Blocks run row by row, and 8 x 8 pixels make 2 x 2 blocks: red on the left and blue on the
    // right in both rows. Four blocks of 8 bytes give the 32 in the size word.
    for (uint16_t c : {0x001F, 0x7C00, 0x001F, 0x7C00}) putSolidAtc(file, c);
    appendLE32(file, 8);
    putSolidAtc(file, 0x0000);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getFileType(), Image::Format::ATITC);
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(image.getWidth(), 8);
    EXPECT_EQ(image.getHeight(), 8);
    EXPECT_EQ(image.getDataLen(), 8 * 8 * 4 + 4 * 4 * 4);
    ASSERT_EQ(image.getNumberOfMipmaps(), 2);
    const MipmapLevel* levels = image.getMipmaps();
    EXPECT_EQ(levels[0].len, 256);
    // Decoded levels lie back to back without size words, so the second starts after 8 * 8 * 4 =
    // 256 bytes.
    EXPECT_EQ(levels[1].address, image.getData() + 256);
    EXPECT_EQ(levels[1].len, 64);
    // The four probes hit each block of the first level once, at different places inside it, so
    // swapped blocks or a wrong row stride would give the wrong colour.
    EXPECT_EQ(levelPixel(levels[0], 8, 0, 0), (Rgba{248, 4, 0, 255}));
    EXPECT_EQ(levelPixel(levels[0], 8, 7, 3), (Rgba{0, 0, 248, 255}));
    EXPECT_EQ(levelPixel(levels[0], 8, 3, 4), (Rgba{248, 4, 0, 255}));
    EXPECT_EQ(levelPixel(levels[0], 8, 4, 7), (Rgba{0, 0, 248, 255}));
    EXPECT_EQ(levelPixel(levels[1], 4, 2, 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(KtxImageTest, AlphaKindsUseSixteenByteBlocks) {
    struct Case {
        uint32_t glFormat;
        uint8_t alphaBytes[8];
        uint8_t alpha;
    };
    // Explicit: every 4-bit value 15; interpolated: a0 = 200, a1 = 100, every index 0.
    for (const Case& c : {Case{kAtcExplicitAlpha, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 255},
                          Case{kAtcInterpolatedAlpha, {200, 100, 0, 0, 0, 0, 0, 0}, 200}}) {
        Bytes file = ktxHeader(c.glFormat, 4, 4, 1);
        appendLE32(file, 16);
        // The alpha bytes come before the colour block; reading the halves the other way round
        // would spoil both the colour and the alpha expected below.
        file.insert(file.end(), c.alphaBytes, c.alphaBytes + 8);
        putSolidAtc(file, 0x001F);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size()))) << c.glFormat;
        ASSERT_EQ(image.getNumberOfMipmaps(), 1);
        EXPECT_EQ(levelPixel(image.getMipmaps()[0], 4, 1, 1), (Rgba{248, 4, 0, c.alpha})) << c.glFormat;
    }
}

TEST_F(KtxImageTest, NoLevelsGiveNoRenderFormat) {
    const Bytes file = ktxHeader(kAtcRGB, 4, 4, 0);
    Image image;
    // A file that declares no levels counts as loaded, so callers have to look at the level count
    // or the render format before using it.
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getNumberOfMipmaps(), 0);
    EXPECT_EQ(image.getRenderFormat(), PF::NONE);
}

TEST_F(KtxImageTest, RefusesHostileHeaders) {
    // Seventeen levels, with all the data they need.
    Bytes tooManyLevels = ktxHeader(kAtcRGB, 1 << 16, 1, 17);
    // Widths from 65536 down to 1 make 17 levels and need 32769 blocks in all. The file has room
    // for 32776 and the size words, so the level count is the reason to refuse it.
    tooManyLevels.resize(tooManyLevels.size() + 8 * ((1 << 15) + 8) + 4 * 17, 0);
    // Key-value data beyond the end.
    Bytes keyValues = ktxHeader(kAtcRGB, 4, 4, 1);
    // Added to the 64 header bytes in 32 bits, this size wraps round to 48, which would look like
    // a place inside the file.
    putLE32(keyValues, 60, 0xFFFFFFF0);
    keyValues.resize(64 + 4 + 8, 0);
    // The second level's blocks are missing; the first level's size word is missing.
    Bytes shortLevel = ktxHeader(kAtcRGB, 8, 8, 2);
    // The second level needs one block of 8 bytes and gets 7.
    shortLevel.resize(64 + 4 + 32 + 4 + 7, 0);
    // A 0 x 0 level needs no blocks, so the size word is all that this file lacks.
    Bytes noSizeWord = ktxHeader(kAtcRGB, 0, 0, 1);
    // Rounding such a side up to whole blocks adds 3, which no longer fits a signed 32-bit
    // integer.
    Bytes huge = ktxHeader(kAtcRGB, 0x7FFFFFFF, 0x7FFFFFFF, 1);
    huge.resize(64 + 4 + 64, 0);
    // Another internal format: nothing decodes it, and its blocks of no bytes would let a tiny
    // file declare a gigabyte of zeros.
    Bytes otherFormat = ktxHeader(0x1908, 16384, 16384, 1);
    appendLE32(otherFormat, 0);
    Bytes headerOnly = ktxHeader(kAtcRGB, 4, 4, 1);
    headerOnly.resize(63);
    const Bytes* files[] = {&tooManyLevels, &keyValues,   &shortLevel, &noSizeWord,
                            &huge,          &otherFormat, &headerOnly};
    for (size_t i = 0; i < std::size(files); ++i) {
        const Bytes* file = files[i];
        Image image;
        EXPECT_FALSE(image.initWithImageData(file->data(), static_cast<ssize_t>(file->size())))
            << "file " << i;
        EXPECT_EQ(image.getData(), nullptr);
    }
}

TEST_F(KtxImageTest, SixteenLevelsAreAccepted) {
    Bytes file = ktxHeader(kAtcRGB, 1 << 15, 1, 16);
    // Halving from 32768 to 1 gives 16 levels, one fewer than the file refused above, which pins
    // the limit from both sides.
    for (uint32_t w = 1 << 15; w > 0; w >>= 1) {
        // Widths round up to whole blocks: 32768 pixels take 8192 blocks or 65536 bytes, and a
        // width of 1 still takes a full block of 8.
        appendLE32(file, (w + 3) / 4 * 8);
        file.resize(file.size() + (w + 3) / 4 * 8, 0);
    }
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getNumberOfMipmaps(), 16);
}

} // namespace
} // namespace kite
