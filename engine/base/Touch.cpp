/*
 * Keeps a finger's points as they are delivered and converts them only when read, through one
 * function pointer shared by all touches.
 */
#include "base/Touch.h"

namespace kite {

namespace {

Touch::ViewToGL s_viewToGL = nullptr;

Vec2 toGL(const Vec2& point) {
    return s_viewToGL ? s_viewToGL(point) : point;
}

} // namespace

void Touch::setViewToGL(ViewToGL convert) {
    s_viewToGL = convert;
}

void Touch::setTouchInfo(int32_t id, float x, float y) {
    _id = id;
    _previousPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startCaptured) {
        _startPoint = _point;
        _startCaptured = true;
    }
}

Vec2 Touch::getLocation() const {
    return toGL(_point);
}

Vec2 Touch::getPreviousLocation() const {
    return toGL(_previousPoint);
}

Vec2 Touch::getStartLocation() const {
    return toGL(_startPoint);
}

Vec2 Touch::getDelta() const {
    // Both points are converted before subtracting, so a conversion that flips or scales an axis
    // shows in the delta as well.
    Vec2 delta = getLocation();
    delta.subtract(getPreviousLocation());
    return delta;
}

} // namespace kite
