#include "renderer/AtitcDecoder.h"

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

Bytes decodeAtitc(const Bytes& blocks, uint32_t width, uint32_t height, ATITCKind kind) {
    Bytes rgba(width * height * 4, 0);
    decodeATITCImage(blocks.data(), rgba.data(), width, height, kind);
    return rgba;
}

struct ColourCase {
    const char* name;
    uint16_t c0;
    uint16_t c1;
    std::array<Rgba, 4> palette; // expected colours of indices 0 to 3
};

class AtitcColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(AtitcColourTest, EachIndexPicksItsPaletteEntry) {
    const ColourCase& c = GetParam();
    Bytes block;
    putColourBlock(block, c.c0, c.c1, kCyclingIndices);
    const Bytes rgba = decodeAtitc(block, 4, 4, ATITCKind::RGB);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4), c.palette[i % 4]) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, AtitcColourTest,
    testing::Values(
        // Mode bit clear. Colour 0's bits 0-4 go to byte 0, its green is bits 4-9 (here just
        // bit 4, so 1, expanded to 4); colour 1's bits 11-15 go to byte 2.
        ColourCase{"Interpolated",
                   0x001F,
                   0xF800,
                   {{{248, 4, 0, 255}, {162, 2, 81, 255}, {81, 1, 162, 255}, {0, 0, 248, 255}}}},
        // Mode bit set: transparent black, c0 less a quarter of c1 (rounded up, stopping at
        // zero), c0, c1. Colour 1's green is bits 5-10.
        ColourCase{"MinusAQuarter",
                   0xFC1F,
                   0x07E0,
                   {{{0, 0, 0, 0}, {248, 0, 248, 255}, {248, 4, 248, 255}, {0, 255, 0, 255}}}},
        // c0 = (96, 65, 160), c1 = (64, 134, 64): a quarter of 134 rounds up to 34.
        ColourCase{"MinusAQuarterOfEachChannel",
                   0x8000 | (20 << 10) | (16 << 4) | 12,
                   (8 << 11) | (33 << 5) | 8,
                   {{{0, 0, 0, 0}, {80, 31, 144, 255}, {96, 65, 160, 255}, {64, 134, 64, 255}}}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST(AtitcAlphaTest, ExplicitAlphaAddsToTheColourPart) {
    // Pixel i has the 4-bit alpha value i.
    Bytes block;
    for (int j = 0; j < 8; ++j) block.push_back(static_cast<uint8_t>((2 * j) | ((2 * j + 1) << 4)));
    putColourBlock(block, 0x001F, 0xF800, 0);
    const Bytes rgba = decodeAtitc(block, 4, 4, ATITCKind::EXPLICIT_ALPHA);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4), (Rgba{248, 4, 0, static_cast<uint8_t>(i * 17)})) << i;
}

TEST(AtitcAlphaTest, InterpolatedAlphaAddsToTheColourPart) {
    // a0 = 200, a1 = 100, every index 6: (2 * 200 + 5 * 100) / 7 = 128.
    Bytes block = {200, 100};
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= uint64_t{6} << (3 * i);
    for (int i = 0; i < 6; ++i) block.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    putColourBlock(block, 0x001F, 0xF800, 0xFFFFFFFF);
    const Bytes rgba = decodeAtitc(block, 4, 4, ATITCKind::INTERPOLATED_ALPHA);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbaPixel(rgba, 4, i % 4, i / 4), (Rgba{0, 0, 248, 128})) << i;
}

TEST(AtitcImageTest, DecodesWholeBlocksWhereTheLevelStoresThem) {
    // 8 x 5: 2 x 2 stored blocks, only the top row whole; guard bytes follow the output.
    const uint16_t colours[4] = {0x001F, 0x7C00, 0x03E0, 0x0000};
    Bytes blocks;
    for (uint16_t c : colours) putColourBlock(blocks, c, 0x0000, 0);
    ASSERT_EQ(blocks.size(), atitcEncodedSize(8, 5, ATITCKind::RGB));
    Bytes rgba(8 * 5 * 4 + 16, 0);
    decodeATITCImage(blocks.data(), rgba.data(), 8, 5, ATITCKind::RGB);
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            Rgba expected = {0, 0, 0, 0};
            if (y < 4) expected = x < 4 ? Rgba{248, 4, 0, 255} : Rgba{0, 0, 248, 255};
            EXPECT_EQ(rgbaPixel(rgba, 8, x, y), expected) << x << "," << y;
        }
    }
    for (size_t i = 8 * 5 * 4; i < rgba.size(); ++i) EXPECT_EQ(rgba[i], 0);
}

} // namespace
} // namespace kite
