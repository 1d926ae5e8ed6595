#pragma once

#include "math/MathBase.h"

namespace kite {

// A 2D point or vector of two floats.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
    constexpr Vec2(const Vec2&) = default;
    constexpr Vec2& operator=(const Vec2&) = default;

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    void set(const Vec2& v) { *this = v; }

    // In place, component-wise.
    void add(const Vec2& v) {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v) {
        x -= v.x;
        y -= v.y;
    }
    void negate() {
        x = -x;
        y = -y;
    }
    void scale(float s) {
        x *= s;
        y *= s;
    }

    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const;
    float distanceSquared(const Vec2& v) const {
        const float dx = v.x - x;
        const float dy = v.y - y;
        return dx * dx + dy * dy;
    }
    // Same as distance.
    float getDistance(const Vec2& v) const { return distance(v); }

    // In place. Unchanged when the squared length is exactly 1 or the length is below
    // MATH_TOLERANCE (a zero vector stays zero); otherwise both components times 1/length.
    void normalize() { scale(normalizingFactor(lengthSquared())); }
    // A copy normalised by the rule of normalize.
    Vec2 getNormalized() const {
        Vec2 v(*this);
        v.normalize();
        return v;
    }

    // The perpendicular (-y, x), rotated 90 degrees counter-clockwise.
    constexpr Vec2 getPerp() const { return Vec2(-y, x); }
    // The perpendicular (y, -x), rotated 90 degrees clockwise.
    constexpr Vec2 getRPerp() const { return Vec2(y, -x); }
    // The point half-way to v.
    constexpr Vec2 getMidpoint(const Vec2& v) const { return Vec2((x + v.x) / 2.0f, (y + v.y) / 2.0f); }

    // Fuzzy: both components differ by strictly less than FLT_EPSILON (absolute).
    bool equals(const Vec2& v) const;

    // The point rotated counter-clockwise about pivot by angle radians (single-precision
    // sine and cosine).
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Intersection of the infinite lines AB and CD. False when A == B or C == D exactly,
    // or when the lines are parallel or coincident (outputs untouched). Otherwise S (along
    // AB) and T (along CD) receive the crossing's parameters where not null.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        add(v);
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        subtract(v);
        return *this;
    }
    Vec2& operator*=(float s) {
        scale(s);
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Fuzzy, by equals.
    bool operator==(const Vec2& v) const { return equals(v); }
    bool operator!=(const Vec2& v) const { return !equals(v); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

} // namespace kite
