/*
 * Changes the pace of an inner interval action by scaling the time step handed to it. It keeps no
 * time or duration of its own: progress and the end are those of the inner action, to which start
 * and stop are also forwarded.
 */
#include "actions/Speed.h"

#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"

namespace kite {

Speed* Speed::create(ActionInterval* action, float speed) {
    return createAutoreleased<Speed>([&](Speed* s) { return s->initWithAction(action, speed); });
}

Speed::~Speed() {
    if (_innerAction) _innerAction->release();
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) return false;
    assignRetained(_innerAction, action);
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action) {
    // Setting the held action again returns early, so a running one is not restarted.
    if (!action || action == _innerAction) return;
    assignRetained(_innerAction, action);
    if (_target) _innerAction->startWithTarget(_target);
}

void Speed::startWithTarget(Node* target) {
    if (!_innerAction) return Action::startWithTarget(target);
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop() {
    if (!_innerAction) return Action::stop();
    _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (!_innerAction) return;
    // At speed 2 a step of 0.5 advances the inner action by 1; at speed 0 it gets steps of 0.
    _innerAction->step(dt * _speed);
}

bool Speed::isDone() const {
    // With nothing to step, it would otherwise never end.
    if (!_innerAction) return true;
    return _innerAction->isDone();
}

Speed* Speed::reverse() const {
    if (!_innerAction) return nullptr;
    return create(_innerAction->reverse(), _speed);
}

Speed* Speed::clone() const {
    if (!_innerAction) return nullptr;
    return create(_innerAction->clone(), _speed);
}

} // namespace kite
