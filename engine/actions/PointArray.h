#pragma once

#include "base/Clonable.h"
#include "base/Ref.h"
#include "math/Vec2.h"

#include <sys/types.h>
#include <vector>

namespace kite {

// A list of control points for the spline actions. Operations at an index outside the array do
// nothing; reading an empty array gives (0, 0).
class PointArray : public Ref, public Clonable {
public:
    // Autoreleased and empty; the capacity is not used.
    static PointArray* create(ssize_t capacity);

    PointArray* clone() const override;

    // Adopts the given points, dropping those held.
    void setControlPoints(std::vector<Vec2> points);
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    void addControlPoint(const Vec2& point);
    // Before `index`; at the count it appends.
    void insertControlPoint(const Vec2& point, ssize_t index);
    // The index is clamped into the array.
    Vec2 getControlPoint(ssize_t index) const;
    void replaceControlPoint(const Vec2& point, ssize_t index);
    void removeControlPoint(ssize_t index);
    ssize_t count() const { return static_cast<ssize_t>(_points.size()); }
    // A new autoreleased array of the points in reverse order; this one is unchanged.
    PointArray* reverse() const;
    void reverseInline();

private:
    bool contains(ssize_t index) const { return index >= 0 && index < count(); }

    std::vector<Vec2> _points;
};

} // namespace kite
