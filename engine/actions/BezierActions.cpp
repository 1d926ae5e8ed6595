/*
 * Evaluates a cubic curve separately in x and y and hands the resulting offset from the start to
 * the position tracker. The absolute action rewrites the relative curve at each start and then
 * runs the same update.
 */
#include "actions/BezierActions.h"

#include "actions/TweenFunction.h"
#include "base/CreateAutoreleased.h"

namespace kite {

BezierBy* BezierBy::create(float duration, const BezierPath& path) {
    return createAutoreleased<BezierBy>([&](BezierBy* a) { return a->initWithDuration(duration, path); });
}

bool BezierBy::initWithDuration(float duration, const BezierPath& path) {
    ActionInterval::initWithDuration(duration);
    _config = path;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target);
}

void BezierBy::update(float t) {
    if (!_target) return;
    const BezierPath& c = _config;
    const float x = easing::cubicBezierAt(0.0f, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t);
    const float y = easing::cubicBezierAt(0.0f, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t);
    _track.place(_target, Vec2(x, y));
}

// Swaps the control points and measures all three points from the old end: end (10, 0) with
// controls (2, 5) and (8, 5) becomes end (-10, 0) with controls (-2, 5) and (-8, 5).
BezierBy* BezierBy::reverse() const {
    const BezierPath& c = _config;
    return create(_duration, BezierPath{-c.endPosition, c.controlPoint2 - c.endPosition,
                                        c.controlPoint1 - c.endPosition});
}

BezierBy* BezierBy::clone() const {
    return create(_duration, _config);
}

BezierTo* BezierTo::create(float duration, const BezierPath& path) {
    return createAutoreleased<BezierTo>([&](BezierTo* a) { return a->initWithDuration(duration, path); });
}

bool BezierTo::initWithDuration(float duration, const BezierPath& path) {
    ActionInterval::initWithDuration(duration);
    _toConfig = path;
    return true;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The base start has to come first, since it begins the track whose start position is
    // subtracted here. _toConfig stays absolute, so a later start from elsewhere is converted
    // afresh.
    const Vec2& start = _track.startPosition;
    _config = BezierPath{_toConfig.endPosition - start, _toConfig.controlPoint1 - start,
                         _toConfig.controlPoint2 - start};
}

BezierTo* BezierTo::clone() const {
    // Passes the absolute points, because _config is relative to one particular start.
    return create(_duration, _toConfig);
}

} // namespace kite
