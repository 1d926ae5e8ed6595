/*
 * Runs an inner action on a node of its own choosing by passing on start, update and stop.
 * Starting pins the forced target in a second slot, and the later calls look only at that slot, so
 * they reach the inner action only between a start and a stop. With nothing pinned, time simply
 * passes.
 */
#include "actions/TargetedAction.h"

#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(
        [&](TargetedAction* a) { return a->initWithTarget(target, action); });
}

TargetedAction::~TargetedAction() {
    if (_innerAction) _innerAction->release();
    if (_forcedTarget) _forcedTarget->release();
    if (_startedOn) _startedOn->release();
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    assignRetained(_forcedTarget, target);
    assignRetained(_innerAction, action);
    return true;
}

void TargetedAction::setForcedTarget(Node* target) {
    assignRetained(_forcedTarget, target);
}

void TargetedAction::startWithTarget(Node* target) {
    if (!_innerAction) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    // The inner action keeps the node it was started on, even if the forced target changes.
    assignRetained(_startedOn, _forcedTarget);
    if (_startedOn) _innerAction->startWithTarget(_startedOn);
}

void TargetedAction::stop() {
    if (_startedOn && _innerAction) _innerAction->stop();
    // Let go only after the inner action has stopped on the node; a second stop or a late update
    // then does nothing.
    assignRetained(_startedOn, static_cast<Node*>(nullptr));
}

void TargetedAction::update(float t) {
    if (_startedOn && _innerAction) _innerAction->update(t);
}

TargetedAction* TargetedAction::reverse() const {
    if (!_innerAction) return nullptr;
    // An inner action without a reverse, such as TintTo, gives null here too, because
    // initWithTarget refuses a null action.
    return create(_forcedTarget, _innerAction->reverse());
}

TargetedAction* TargetedAction::clone() const {
    if (!_innerAction) return nullptr;
    return create(_forcedTarget, _innerAction->clone());
}

} // namespace kite
