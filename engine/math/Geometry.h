#pragma once

#include "math/Vec2.h"

namespace kite {

// A width and a height.
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr explicit Size(const Vec2& point) : width(point.x), height(point.y) {}
    constexpr Size(const Size&) = default;
    constexpr Size& operator=(const Size&) = default;

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    // Fuzzy: both components differ by strictly less than FLT_EPSILON (absolute).
    bool equals(const Size& s) const;

    // (width, height) as a vector.
    constexpr explicit operator Vec2() const { return Vec2(width, height); }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    // Fuzzy, by equals.
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

// An origin and a size; never normalised (a negative width or height is kept, and then
// the "max" edge lies left of or below the "min" edge).
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}
    constexpr Rect(const Rect&) = default;
    constexpr Rect& operator=(const Rect&) = default;

    void setRect(float x, float y, float width, float height) {
        origin.x = x;
        origin.y = y;
        size.width = width;
        size.height = height;
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Fuzzy: the origin by Vec2::equals, width and height each within FLT_EPSILON.
    bool equals(const Rect& rect) const;
    // minX <= x <= maxX and minY <= y <= maxY: all four edges belong to the rectangle.
    bool containsPoint(const Vec2& point) const;
    // False only when one lies entirely to one side of the other with a gap; touching
    // edges or corners intersect.
    bool intersectsRect(const Rect& rect) const;

    // Fuzzy, by equals.
    bool operator==(const Rect& rect) const { return equals(rect); }
    bool operator!=(const Rect& rect) const { return !equals(rect); }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace kite
