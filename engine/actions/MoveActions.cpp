/*
 * Moves a node linearly by handing PositionTracker a growing offset from the start point. MoveTo
 * reuses that update and only turns its destination into a delta when it starts.
 */
#include "actions/MoveActions.h"

#include "base/CreateAutoreleased.h"

namespace kite {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _track.begin(target);
}

void MoveBy::update(float t) {
    // With a delta of 100 at t = 0.25 the offset is 25; if something else has moved the node by 10
    // meanwhile, it lands 35 from the original start.
    if (_target) _track.place(_target, _positionDelta * t);
}

MoveBy* MoveBy::reverse() const {
    return create(_duration, -_positionDelta);
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _positionDelta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Recomputed at each start, so a restarted or cloned MoveTo still ends at its destination from
    // a new position.
    _positionDelta = _endPosition - target->getPosition();
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _endPosition);
}

} // namespace kite
