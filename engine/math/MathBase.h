#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kite {

// Below this length a vector is not normalised, and below this |determinant| a matrix is
// not inverted (2e-37 as a float).
inline constexpr float MATH_TOLERANCE = 2e-37f;

// The absolute tolerance of the fuzzy geometry equality: FLT_EPSILON, 2^-23.
inline constexpr float MATH_FLOAT_EPSILON = FLT_EPSILON;

// The tolerance of the perspective builder's degenerate field-of-view test.
inline constexpr float MATH_EPSILON = 0.000001f;

// Pi and the degrees-to-radians factor in float, as the engine's geometry uses them.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegreesToRadians = kPi / 180.0f;

// What a vector of this squared length is multiplied by to normalise it: 1 when the squared
// length is exactly 1 or the length is below MATH_TOLERANCE (a zero vector stays zero), otherwise
// 1 / length.
inline float normalizingFactor(float lengthSquared) {
    if (lengthSquared == 1.0f) return 1.0f;
    const float length = std::sqrt(lengthSquared);
    return length < MATH_TOLERANCE ? 1.0f : 1.0f / length;
}

// A length in whole units from a float that may come from outside: NaN and negatives give 0,
// values past the unsigned range its largest (a bare cast of those is undefined).
inline uint32_t saturatedUnsigned(float value) {
    if (std::isnan(value) || value <= 0.0f) return 0;
    if (value >= 4294967296.0f) return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

} // namespace kite
