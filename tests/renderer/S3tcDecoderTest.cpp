/*
 * Checks the S3TC decoder on small blocks whose expected pixels were worked out by hand. A test
 * assembles the encoded bytes in a vector, with the alpha half before the colour half where the
 * format has one, runs them through decodeS3tc and compares single pixels of the RGBA result. The
 * parameterised suites cover the DXT1 palettes and the DXT5 alpha ramps. The image tests cover the
 * order of blocks and sizes that are not multiples of four.
 */
#include "renderer/S3tcDecoder.h"

#include "ColourBlockBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kite {
namespace {

using Rgba = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;
using test::kCyclingIndices;
using test::putColourBlock;
using test::rgbaPixel;

// Every pixel of a block with the same 2-bit index.
uint32_t allIndices(uint32_t index) {
    // Pixel i takes bits 2i and 2i + 1, so index 1 gives 0x55555555. The index must be 0 to 3; a
    // larger one would spill into the next pixel's bits.
    uint32_t word = 0;
    for (int i = 0; i < 16; ++i) word |= index << (2 * i);
    return word;
}

Bytes decodeS3tc(const Bytes& blocks, uint32_t width, uint32_t height, S3TCKind kind) {
    // The output starts as zeros, so pixels that the decoder leaves alone can be told from decoded
    // ones, which have alpha 255 in the image test.
    Bytes rgba(width * height * 4, 0);
    decodeS3TCImage(blocks.data(), rgba.data(), width, height, kind);
    return rgba;
}

struct Dxt1Case {
    const char* name;
    uint16_t c0;
    uint16_t c1;
    // Expected colours of indices 0 to 3.
    std::array<Rgba, 4> palette;
};

class Dxt1PaletteTest : public testing::TestWithParam<Dxt1Case> {};

TEST_P(Dxt1PaletteTest, EachIndexPicksItsPaletteEntry) {
    const Dxt1Case& c = GetParam();
    Bytes block;
    putColourBlock(block, c.c0, c.c1, kCyclingIndices);
    const Bytes rgba = decodeS3tc(block, 4, 4, S3TCKind::DXT1);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4), c.palette[i % 4]) << "pixel " << i;
}

// The expected thirds carry the decoder's rounding and are not exact: they match x * 21 / 64 and x
// * 42 / 64 rounded down, so 255 gives 83 and 167, not 85 and 170. A more exact division in the
// decoder would fail here.
INSTANTIATE_TEST_SUITE_P(
    Palettes, Dxt1PaletteTest,
    testing::Values(
        // c0 > c1: thirds; white expands to (248, 255, 248) without low-bit fill.
        Dxt1Case{"FourColours",
                 0xFFFF,
                 0x0000,
                 {{{248, 255, 248, 255}, {0, 0, 0, 255}, {162, 167, 162, 255}, {81, 83, 81, 255}}}},
        // c0 <= c1: the average and transparent black.
        Dxt1Case{"ThreeColoursAndTransparent",
                 0x0000,
                 0xFFFF,
                 {{{0, 0, 0, 255}, {248, 255, 248, 255}, {124, 127, 124, 255}, {0, 0, 0, 0}}}},
        // Red, green and blue fields land in bytes 0, 1 and 2; green 1 expands to 4.
        Dxt1Case{"ChannelOrder",
                 0xF820,
                 0x001F,
                 {{{248, 4, 0, 255}, {0, 0, 248, 255}, {162, 2, 81, 255}, {81, 1, 162, 255}}}}),
    [](const testing::TestParamInfo<Dxt1Case>& info) { return info.param.name; });

TEST(S3tcAlphaTest, ExplicitAlphaIsFourBitsAPixelTimesSeventeen) {
    // Pixel i has the 4-bit alpha value 15 - i; the colour block is black.
    Bytes block;
    // Byte j holds pixel 2j in its low half and pixel 2j + 1 in its high half. Byte 0 is 15 | 14
    // << 4 = 0xEF and byte 7 is 0x01.
    for (int j = 0; j < 8; ++j) block.push_back(static_cast<uint8_t>((15 - 2 * j) | ((14 - 2 * j) << 4)));
    // Index 0 selects the first endpoint, 0xFFFF, for each pixel, which expands to (248, 255,
    // 248).
    putColourBlock(block, 0xFFFF, 0x0000, allIndices(0));
    const Bytes rgba = decodeS3tc(block, 4, 4, S3TCKind::DXT3);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4),
                  (Rgba{248, 255, 248, static_cast<uint8_t>((15 - i) * 17)}))
            << "pixel " << i;
}

Bytes interpolatedAlphaBlock(uint8_t a0, uint8_t a1, const std::array<uint8_t, 16>& indices) {
    Bytes block = {a0, a1};
    uint64_t bits = 0;
    // Sixteen 3-bit indices fill 48 bits with pixel 0 lowest. The cast comes before the shift
    // because shifts reach 45, beyond a 32-bit integer. Pixel 2 takes bits 6 to 8 and so straddles
    // the first two bytes.
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint64_t>(indices[i]) << (3 * i);
    for (int i = 0; i < 6; ++i) block.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    // Black endpoints keep the colour at zero, so only alpha can differ between pixels.
    putColourBlock(block, 0x0000, 0x0000, 0);
    return block;
}

struct Dxt5Case {
    const char* name;
    uint8_t a0;
    uint8_t a1;
    std::array<uint8_t, 8> alphas; // expected alpha of indices 0 to 7
};

class Dxt5AlphaTest : public testing::TestWithParam<Dxt5Case> {};

TEST_P(Dxt5AlphaTest, EachThreeBitIndexPicksItsAlpha) {
    const Dxt5Case& c = GetParam();
    // Pixel i has index i % 8, so indices cross byte boundaries.
    std::array<uint8_t, 16> indices;
    for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(i % 8);
    const Bytes rgba = decodeS3tc(interpolatedAlphaBlock(c.a0, c.a1, indices), 4, 4, S3TCKind::DXT5);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4), (Rgba{0, 0, 0, c.alphas[i % 8]})) << "pixel " << i;
}

// With a0 > a1 six values lie between the ends: index 2 of 200 and 100 is (6 * 200 + 100) / 7 =
// 185. Otherwise there are four, and indices 6 and 7 mean 0 and 255: index 2 of 100 and 200 is (4
// * 100 + 200) / 5 = 120. Equal ends take the second way.
INSTANTIATE_TEST_SUITE_P(
    Alphas, Dxt5AlphaTest,
    testing::Values(Dxt5Case{"EightSteps", 200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
                    Dxt5Case{"SixStepsWithEnds", 100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
                    Dxt5Case{"EqualEnds", 128, 128, {128, 128, 128, 128, 128, 128, 0, 255}}),
    [](const testing::TestParamInfo<Dxt5Case>& info) { return info.param.name; });

TEST(S3tcImageTest, PlacesBlocksRowByRowAndLeavesMarginsZero) {
    // 6 x 8 pixels: the level stores 2 x 2 blocks; only the left column of blocks is whole.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes blocks;
    for (uint16_t c : colours) putColourBlock(blocks, c, 0x0000, allIndices(0));
    ASSERT_EQ(blocks.size(), s3tcEncodedSize(6, 8, S3TCKind::DXT1));
    const Bytes rgba = decodeS3tc(blocks, 6, 8, S3TCKind::DXT1);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            Rgba expected = {0, 0, 0, 0};
            // The blocks are stored red, green, blue, white. Green and white would start at x = 4
            // and stick out of the 6-pixel width, so columns 4 and 5 stay zero. Blue at the lower
            // left shows that the decoder still steps over the green block's bytes.
            if (x < 4) expected = y < 4 ? Rgba{248, 0, 0, 255} : Rgba{0, 0, 248, 255};
            EXPECT_EQ(rgbaPixel(rgba, 6, x, y), expected) << x << "," << y;
        }
    }
}

TEST(S3tcImageTest, LevelsSmallerThanABlockStayZeroAndNothingBeyondIsWritten) {
    Bytes block;
    // Both endpoints are white, so a stray write would leave bytes other than zero.
    putColourBlock(block, 0xFFFF, 0xFFFF, 0);
    for (uint32_t size : {1u, 2u, 3u}) {
        // The output followed by guard bytes.
        Bytes rgba(size * size * 4 + 16, 0);
        decodeS3TCImage(block.data(), rgba.data(), size, size, S3TCKind::DXT1);
        for (uint8_t byte : rgba) EXPECT_EQ(byte, 0) << size;
    }
    // A 5 x 5 level rounds up to 2 x 2 blocks, hence the four copies. The filler 0xEE is neither
    // zero nor a byte of decoded white, so either kind of write past byte 100 shows.
    Bytes rgba(5 * 5 * 4 + 16, 0xEE);
    Bytes fourBlocks;
    for (int i = 0; i < 4; ++i) fourBlocks.insert(fourBlocks.end(), block.begin(), block.end());
    decodeS3TCImage(fourBlocks.data(), rgba.data(), 5, 5, S3TCKind::DXT1);
    for (size_t i = 5 * 5 * 4; i < rgba.size(); ++i) EXPECT_EQ(rgba[i], 0xEE);
}

} // namespace
} // namespace kite
