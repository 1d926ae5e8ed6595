/*
 * Tolerant equality and exact overlap tests for sizes and rectangles, built on the edge accessors
 * of the header.
 */
#include "math/Geometry.h"

#include <cmath>

namespace kite {

bool Size::equals(const Size& s) const {
    return std::fabs(width - s.width) < MATH_FLOAT_EPSILON &&
           std::fabs(height - s.height) < MATH_FLOAT_EPSILON;
}

bool Rect::equals(const Rect& rect) const {
    return origin.equals(rect.origin) && std::fabs(size.width - rect.size.width) < MATH_FLOAT_EPSILON &&
           std::fabs(size.height - rect.size.height) < MATH_FLOAT_EPSILON;
}

// With a negative width the maximum lies below the minimum, so no x passes both comparisons and
// the result is false.
bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const {
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

} // namespace kite
