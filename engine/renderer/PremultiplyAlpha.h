#pragma once

#include <cstddef>

namespace kite {

// Multiplies the colour channels of `count` RGBA8888 pixels by alpha in place: each c becomes
// (c * (a + 1)) >> 8; alpha is unchanged.
void premultiplyRgba8888(unsigned char* pixels, size_t count);

} // namespace kite
