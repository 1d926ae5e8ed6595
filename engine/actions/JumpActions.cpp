/*
 * Moves a node along a straight line with parabolic arcs added to its height. PositionTracker
 * applies each offset, so other movement of the node is kept. JumpTo reuses the JumpBy update and
 * only works out its delta at start.
 */
#include "actions/JumpActions.h"

#include "actions/CreateKept.h"

#include <cmath>

namespace kite {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createKept<JumpBy>([&](JumpBy* a) { return a->initWithDuration(duration, delta, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    // Set before the count is checked, so an action with a refused count still has its duration.
    ActionInterval::initWithDuration(duration);
    if (jumps < 0) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    _counted = true;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target);
}

void JumpBy::update(float t) {
    if (!_target || !_counted) return;
    // The fraction is the progress within the current jump. With 2 jumps of height 100, t = 0.25
    // gives 0.5 and the peak of 100, while t = 0.5 gives 0, a landing. Zero jumps leave a straight
    // move.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    const float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    _track.place(_target, Vec2(_delta.x * t, y));
}

JumpBy* JumpBy::reverse() const {
    return create(_duration, -_delta, _height, copiedJumps());
}

JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, copiedJumps());
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createKept<JumpTo>(
        [&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    if (!JumpBy::initWithDuration(duration, Vec2::ZERO, height, jumps)) return false;
    _endPosition = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which records the start position used here.
    _delta = _counted ? _endPosition - _track.startPosition : Vec2::ZERO;
}

JumpTo* JumpTo::clone() const {
    return create(_duration, _endPosition, _height, copiedJumps());
}

} // namespace kite
