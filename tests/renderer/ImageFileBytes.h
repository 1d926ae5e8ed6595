#pragma once

// Image files written byte by byte, and pixels read back from their decoded levels.

#include "renderer/Texture2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite::test {

// Writes value little-endian into bytes[offset .. offset + 3].
inline void putLE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The RGBA pixel (x, y) of a decoded level that is width pixels wide.
inline std::array<uint8_t, 4> levelPixel(const MipmapLevel& level, int width, int x, int y) {
    const uint8_t* p = level.address + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace kite::test
