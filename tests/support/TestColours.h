#pragma once

#include <array>
#include <cstdint>

namespace kite::test {

// An RGBA colour as read back from a frame or written into a test image.
using Rgba = std::array<uint8_t, 4>;

inline constexpr Rgba kRed = {255, 0, 0, 255};
inline constexpr Rgba kGreen = {0, 255, 0, 255};
inline constexpr Rgba kBlue = {0, 0, 255, 255};
inline constexpr Rgba kWhite = {255, 255, 255, 255};
inline constexpr Rgba kBlack = {0, 0, 0, 255};

} // namespace kite::test
