#pragma once

#include <cmath>
#include <cstdint>

namespace kite::studio {

// A frame count or index from a float that a damaged file may have pushed past the int range:
// clamped to it, NaN as 0.
inline int32_t saturatedInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace kite::studio
