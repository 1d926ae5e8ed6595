#pragma once

#include <cfloat>

namespace kite {

// Below this length a vector is not normalised, and below this |determinant| a matrix is
// not inverted (2e-37 as a float).
inline constexpr float MATH_TOLERANCE = 2e-37f;

// The absolute tolerance of the fuzzy geometry equality: FLT_EPSILON, 2^-23.
inline constexpr float MATH_FLOAT_EPSILON = FLT_EPSILON;

// The tolerance of the perspective builder's degenerate field-of-view test.
inline constexpr float MATH_EPSILON = 0.000001f;

} // namespace kite
