/*
 * Implements the Vec3 cross product, length, distance, normalisation and the fuzzy comparison
 * behind == and !=.
 */
#include "math/Vec3.h"

#include <cmath>

namespace kite {

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    // All three components are computed before dst is written, because the in-place cross passes
    // this as both a and dst; writing dst->x early would spoil the terms of y and z.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    dst->x = cx;
    dst->y = cy;
    dst->z = cz;
}

float Vec3::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

float Vec3::distance(const Vec3& v) const {
    return (v - *this).length();
}

void Vec3::normalize() {
    const float n = normalizingFactor(x * x + y * y + z * z);
    x *= n;
    y *= n;
    z *= n;
}

bool Vec3::equals(const Vec3& v) const {
    return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON &&
           std::fabs(z - v.z) < MATH_FLOAT_EPSILON;
}

} // namespace kite
