/*
 * Implements the Vec2 operations kept out of the header: lengths, the fuzzy comparison behind ==
 * and !=, rotation about a pivot, and the parametric crossing of two lines.
 */
#include "math/Vec2.h"

#include <cmath>

namespace kite {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& v) const {
    return std::sqrt(distanceSquared(v));
}

bool Vec2::equals(const Vec2& v) const {
    return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return Vec2(pivot.x + dx * cosine - dy * sine, pivot.y + dy * cosine + dx * sine);
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
    // The cross product of the two directions, zero when they are parallel. A(0,0), B(2,0),
    // C(1,-1), D(1,1) give denom 4 and S = T = 2 / 4 = 0.5, the crossing at (1,0).
    const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    if (denom == 0.0f) return false;
    if (S != nullptr) *S = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
    if (T != nullptr) *T = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
    return true;
}

} // namespace kite
