/*
 * Stores control points by value in a vector, with index checks in the methods that take an index.
 * Copies and reversed copies own their points, so editing one array leaves the others alone.
 */
#include "actions/PointArray.h"

#include "base/CreateAutoreleased.h"

#include <algorithm>
#include <utility>

namespace kite {

PointArray* PointArray::create(ssize_t) {
    return createAutoreleased<PointArray>([](PointArray*) { return true; });
}

PointArray* PointArray::clone() const {
    PointArray* copy = create(count());
    if (copy) copy->_points = _points;
    return copy;
}

void PointArray::setControlPoints(std::vector<Vec2> points) {
    _points = std::move(points);
}

void PointArray::addControlPoint(const Vec2& point) {
    _points.push_back(point);
}

void PointArray::insertControlPoint(const Vec2& point, ssize_t index) {
    // The count itself is accepted here, unlike in contains, because inserting there appends.
    if (index < 0 || index > count()) return;
    _points.insert(_points.begin() + index, point);
}

Vec2 PointArray::getControlPoint(ssize_t index) const {
    // Must come before the clamp, whose upper bound would be -1 for an empty array, below its
    // lower bound of 0.
    if (_points.empty()) return Vec2::ZERO;
    // With three points, index -1 reads the first and index 5 the last.
    return _points[static_cast<size_t>(std::clamp<ssize_t>(index, 0, count() - 1))];
}

void PointArray::replaceControlPoint(const Vec2& point, ssize_t index) {
    if (contains(index)) _points[static_cast<size_t>(index)] = point;
}

void PointArray::removeControlPoint(ssize_t index) {
    if (contains(index)) _points.erase(_points.begin() + index);
}

PointArray* PointArray::reverse() const {
    PointArray* reversed = create(count());
    if (reversed) reversed->_points.assign(_points.rbegin(), _points.rend());
    return reversed;
}

void PointArray::reverseInline() {
    std::reverse(_points.begin(), _points.end());
}

} // namespace kite
