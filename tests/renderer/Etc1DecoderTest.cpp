/*
 * Checks the ETC1 decoder at two levels against known pixel values. The block tests decode one
 * 8-byte block to a 4 x 4 tile of packed RGB bytes and compare each pixel with one of two expected
 * colours. The image tests decode whole blocks into a caller's buffer and look at cropping, row
 * stride, RGB565 packing and refused arguments.
 */
#include "renderer/Etc1Decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kite {
namespace {

using Rgb = std::array<uint8_t, 3>;

// The tile is row-major without padding: pixel (1, 2) starts at byte 3 * (4 * 2 + 1) = 27.
Rgb tilePixel(const uint8_t* tile, int x, int y) {
    const uint8_t* p = tile + 3 * (4 * y + x);
    return {p[0], p[1], p[2]};
}

struct BlockCase {
    const char* name;
    std::array<uint8_t, 8> block;
    // Row-major, one letter a pixel: 'a' for colour a, 'b' for colour b.
    const char* layout;
    Rgb a;
    Rgb b;
};

class Etc1BlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(Etc1BlockTest, DecodesEveryPixelOfTheTile) {
    const BlockCase& c = GetParam();
    uint8_t tile[48];
    decodeETC1Block(c.block.data(), tile);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(tilePixel(tile, x, y), c.layout[4 * y + x] == 'a' ? c.a : c.b)
                << "pixel " << x << "," << y;
}

constexpr Rgb kTwo = {2, 2, 2};

// A channel is a base colour plus a modifier, clamped to 0..255, so an all-zero block gives 0 + 2.
// In DifferentialSumWrapsUp, 0xFB holds base 31 and delta +3; the sum 34 wraps to 2 in five bits,
// expands to 2 << 3 | 2 >> 2 = 16, and 16 + 2 gives 18. In DifferentialSumWrapsDown, 0 - 4 wraps
// to 28, expands to 231 and ends as 233. The case names become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Etc1BlockTest,
    testing::Values(
        BlockCase{"AllZero", {0, 0, 0, 0, 0, 0, 0, 0}, "bbbbbbbbbbbbbbbb", kTwo, kTwo},
        BlockCase{"SideBySideHalves", {0xF0, 0, 0, 0, 0, 0, 0, 0}, "aabbaabbaabbaabb", {255, 2, 2}, kTwo},
        BlockCase{"FlippedHalves", {0xF0, 0, 0, 1, 0, 0, 0, 0}, "aaaaaaaabbbbbbbb", {255, 2, 2}, kTwo},
        // Pixel numbers run down each column: bit 1 is (0, 1), bit 4 is (1, 0).
        BlockCase{"IndexBitOneIsSecondRow", {0, 0, 0, 0, 0, 0, 0, 0x02}, "bbbbabbbbbbbbbbb", {8, 8, 8}, kTwo},
        BlockCase{
            "IndexBitFourIsSecondColumn", {0, 0, 0, 0, 0, 0, 0, 0x10}, "babbbbbbbbbbbbbb", {8, 8, 8}, kTwo},
        BlockCase{"HighIndexBitInByteFive", {0, 0, 0, 0, 0, 0x01, 0, 0}, "abbbbbbbbbbbbbbb", {0, 0, 0}, kTwo},
        BlockCase{"EveryIndexOne", {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, "aaaaaaaaaaaaaaaa", {8, 8, 8}, kTwo},
        BlockCase{"DifferentialSumWrapsUp",
                  {0xFB, 0, 0, 0x02, 0, 0, 0, 0},
                  "aabbaabbaabbaabb",
                  {255, 2, 2},
                  {18, 2, 2}},
        BlockCase{"DifferentialSumWrapsDown",
                  {0x04, 0, 0, 0x02, 0, 0, 0, 0},
                  "aabbaabbaabbaabb",
                  kTwo,
                  {233, 2, 2}},
        BlockCase{"SecondCodewordPicksItsOwnRow",
                  {0, 0, 0, 0x1C, 0, 0, 0xFF, 0xFF},
                  "aabbaabbaabbaabb",
                  {8, 8, 8},
                  {183, 183, 183}},
        BlockCase{"ClampsHigh",
                  {0xFF, 0xFF, 0xFF, 0xFC, 0, 0, 0xFF, 0xFF},
                  "aaaaaaaaaaaaaaaa",
                  {255, 255, 255},
                  kTwo},
        BlockCase{"ClampsLow", {0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}, "aaaaaaaaaaaaaaaa", {0, 0, 0}, kTwo}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// Two blocks side by side: block 0 red in its left half, block 1 all (2, 2, 2).
const uint8_t kTwoBlocks[16] = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(Etc1ImageTest, WritesOnlyThePixelsInsideTheImageAtTheStride) {
    // 5 x 3 pixels need 2 x 1 blocks; rows are 20 bytes apart, 15 of them pixels.
    constexpr uint32_t width = 5, height = 3, stride = 20;
    // No expected pixel contains 0xEE, so a write into the padding shows up. The buffer holds
    // three rows while a block has four, so the decoder must crop downwards too.
    std::vector<uint8_t> out(stride * height, 0xEE);
    ASSERT_EQ(decodeETC1Image(kTwoBlocks, out.data(), width, height, 3, stride), 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &out[y * stride + x * 3];
            // Columns 2 and 3 are the other half of block 0 and column 4 comes from block 1; both
            // are (2, 2, 2).
            const Rgb expected = x < 2 ? Rgb{255, 2, 2} : kTwo;
            EXPECT_EQ((Rgb{p[0], p[1], p[2]}), expected) << x << "," << y;
        }
        for (uint32_t i = width * 3; i < stride; ++i) EXPECT_EQ(out[y * stride + i], 0xEE) << "padding " << y;
    }
}

TEST(Etc1ImageTest, PacksRgb565LittleEndian) {
    uint8_t out[2 * 2 * 2];
    // The 2 x 2 image lies wholly in the red half of block 0, and two 2-byte pixels fill the
    // 4-byte stride.
    ASSERT_EQ(decodeETC1Image(kTwoBlocks, out, 2, 2, 2, 4), 0);
    // (255, 2, 2) is 31 << 11 | 0 << 5 | 0.
    for (int i = 0; i < 4; ++i) {
        // The packed value is 0xF800, stored low byte first.
        EXPECT_EQ(out[2 * i], 0x00);
        EXPECT_EQ(out[2 * i + 1], 0xF8);
    }
}

TEST(Etc1ImageTest, RefusesOtherPixelSizesAndShortStrides) {
    uint8_t out[64] = {};
    EXPECT_EQ(decodeETC1Image(kTwoBlocks, out, 4, 4, 4, 16), -1);
    EXPECT_EQ(decodeETC1Image(kTwoBlocks, out, 4, 4, 1, 4), -1);
    // Four pixels of 3 bytes need 12 bytes a row, one more than this stride.
    EXPECT_EQ(decodeETC1Image(kTwoBlocks, out, 4, 1, 3, 11), -1);
    // A refused call must leave the output untouched.
    for (uint8_t byte : out) EXPECT_EQ(byte, 0);
}

} // namespace
} // namespace kite
