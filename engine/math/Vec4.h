/*
 * Holds a four-float value with component-wise arithmetic in which w is treated like the other
 * three components: nothing here divides by it or normalises.
 */
#pragma once

#include "math/MathBase.h"

#include <cmath>

namespace kite {

// A homogeneous coordinate of four floats, used with Mat4.
class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    constexpr Vec4(const Vec4&) = default;
    constexpr Vec4& operator=(const Vec4&) = default;

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }

    // w takes part in the sum: (1,2,3,1) with (4,5,6,1) gives 32 + 1 = 33.
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }

    // Fuzzy: every component differs by strictly less than FLT_EPSILON (absolute).
    bool equals(const Vec4& v) const {
        // Distinct floats of 1 or more are at least 2^-23 apart, so at that size the strict test
        // passes equal values only. A NaN component fails it, so such a vector is not even equal
        // to itself.
        return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON &&
               std::fabs(z - v.z) < MATH_FLOAT_EPSILON && std::fabs(w - v.w) < MATH_FLOAT_EPSILON;
    }

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    // Fuzzy, by equals.
    bool operator==(const Vec4& v) const { return equals(v); }
    bool operator!=(const Vec4& v) const { return !equals(v); }

    static const Vec4 ZERO;
};

// Defined after the class because a constexpr object needs the complete type; inside the class it
// can only be declared const.
inline constexpr Vec4 Vec4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace kite
