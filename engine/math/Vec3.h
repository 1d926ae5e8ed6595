#pragma once

#include "math/MathBase.h"

namespace kite {

// A 3D point or vector of three floats.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    constexpr Vec3(const Vec3&) = default;
    constexpr Vec3& operator=(const Vec3&) = default;

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }

    // In place, component-wise.
    void add(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void subtract(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void negate() {
        x = -x;
        y = -y;
        z = -z;
    }
    void scale(float s) {
        x *= s;
        y *= s;
        z *= s;
    }

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& a, const Vec3& b) { return a.dot(b); }

    // In place: this = this x v.
    void cross(const Vec3& v) { cross(*this, v, this); }
    // The right-handed cross product a x b into dst; dst may be a or b.
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
    // dst = a - b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst) {
        dst->x = a.x - b.x;
        dst->y = a.y - b.y;
        dst->z = a.z - b.z;
    }

    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const;

    // In place, with the rule of Vec2::normalize: unchanged when the squared length is
    // exactly 1 or the length is below MATH_TOLERANCE.
    void normalize();
    Vec3 getNormalized() const {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    // Fuzzy: every component differs by strictly less than FLT_EPSILON (absolute).
    bool equals(const Vec3& v) const;

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v) {
        add(v);
        return *this;
    }
    Vec3& operator-=(const Vec3& v) {
        subtract(v);
        return *this;
    }
    Vec3& operator*=(float s) {
        scale(s);
        return *this;
    }
    // Fuzzy, by equals.
    bool operator==(const Vec3& v) const { return equals(v); }
    bool operator!=(const Vec3& v) const { return !equals(v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Z{0.0f, 0.0f, 1.0f};

} // namespace kite
