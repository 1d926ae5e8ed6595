/*
 * Drives an inner interval action frame by frame and restarts it on the same target whenever it
 * reports done. The override of step does the work, because update is empty and the action has no
 * end of its own. It reads the inner action's elapsed time and duration to find how much time is
 * left for the next run.
 */
#include "actions/RepeatForever.h"

#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"

#include <cmath>

namespace kite {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

RepeatForever::~RepeatForever() {
    if (_innerAction) _innerAction->release();
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    assignRetained(_innerAction, action);
    return true;
}

void RepeatForever::setInnerAction(ActionInterval* action) {
    if (!action || action == _innerAction) return;
    assignRetained(_innerAction, action);
    if (_target) _innerAction->startWithTarget(_target);
}

void RepeatForever::startWithTarget(Node* target) {
    if (!_innerAction) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_innerAction) return;
    _innerAction->step(dt);
    if (!_innerAction->isDone()) return;
    const float duration = _innerAction->getDuration();
    float over = _innerAction->getElapsed() - duration;
    // Whole runs that fit in the overshoot are dropped: with a duration of 2 and an elapsed time
    // of 5, over is 3 and becomes 1, so the new run starts 1 in.
    if (over > duration) over = std::fmod(over, duration);
    _innerAction->startWithTarget(_target);
    // The first tick shows the start; the second carries the overshoot.
    _innerAction->step(0.0f);
    _innerAction->step(over);
}

RepeatForever* RepeatForever::reverse() const {
    if (!_innerAction) return nullptr;
    return create(_innerAction->reverse());
}

RepeatForever* RepeatForever::clone() const {
    if (!_innerAction) return nullptr;
    return create(_innerAction->clone());
}

} // namespace kite
