#include "math/Color.h"

#include <cmath>

namespace kite {

const std::string STD_STRING_EMPTY("");

namespace {

// channel * 255 in single precision, truncated toward zero, low 8 bits. Values beyond any
// integer (and not-a-number) give 0 rather than undefined behaviour.
uint8_t byteFromFloat(float channel) {
    const float scaled = channel * 255;
    if (!(std::fabs(scaled) < 9.0e18f)) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(scaled)) & 0xFFu);
}

} // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color)
    : r(byteFromFloat(color.r)), g(byteFromFloat(color.g)), b(byteFromFloat(color.b)) {}

bool Color3B::operator==(const Color4B& right) const {
    return r == right.r && g == right.g && b == right.b && right.a == 255;
}

bool Color3B::operator!=(const Color4B& right) const {
    return !(*this == right);
}

Color4B::Color4B(const Color4F& color)
    : r(byteFromFloat(color.r)), g(byteFromFloat(color.g)), b(byteFromFloat(color.b)),
      a(byteFromFloat(color.a)) {}

} // namespace kite
