#pragma once

// Colour blocks of the S3TC and ATITC formats written byte by byte, and pixels read back from
// the RGBA image they decode to.

#include <array>
#include <cstdint>
#include <vector>

namespace kite::test {

// A colour block: c0, c1 and the 32-bit index word, little-endian.
inline void putColourBlock(std::vector<uint8_t>& out, uint16_t c0, uint16_t c1, uint32_t indices) {
    for (uint32_t v : {uint32_t{c0}, uint32_t{c1}}) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(indices >> (8 * i)));
}

// Pixel i of a block with index i % 4.
inline constexpr uint32_t kCyclingIndices = 0xE4E4E4E4;

// The pixel (x, y) of a decoded RGBA image that is width pixels wide.
inline std::array<uint8_t, 4> rgbaPixel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x,
                                        uint32_t y) {
    const uint8_t* p = &rgba[(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace kite::test
