#include "base/Touch.h"

#include "base/Director.h"

namespace kite {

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
    return Director::getInstance()->convertToGL(_point);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(_previousPoint);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 Touch::getDelta() const {
    Vec2 delta = getLocation();
    delta.subtract(getPreviousLocation());
    return delta;
}

} // namespace kite
