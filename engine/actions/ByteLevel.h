#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kite {

// A colour or opacity level computed in float, cut toward zero and kept within 0…255, so that
// an overshooting ease stops at the end of the range instead of wrapping round.
inline uint8_t byteLevel(float value) {
    const float cut = std::trunc(value);
    // Not a number (an action of a document's corrupt times) counts as 0.
    if (!(cut > 0.0f)) return 0;
    return static_cast<uint8_t>(std::min(cut, 255.0f));
}

} // namespace kite
