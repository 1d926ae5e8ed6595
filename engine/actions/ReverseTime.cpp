/*
 * Plays a held action from its end to its start by mirroring the time passed to it. Start and stop
 * are forwarded, so the inner action captures its state from the target before the first update.
 * The mirrored action has the same duration, and reversing it yields a plain forward copy.
 */
#include "actions/ReverseTime.h"

#include "actions/ExtraAction.h"
#include "actions/RetainedSlot.h"
#include "actions/Sequence.h"
#include "base/CreateAutoreleased.h"

namespace kite {

ReverseTime* ReverseTime::create(const FiniteTimeAction* action) {
    if (!action) return nullptr;
    // Start and update change the state of the held action, so a copy keeps the caller's const
    // action out of it.
    FiniteTimeAction* copy = action->clone();
    return createAutoreleased<ReverseTime>([&](ReverseTime* r) { return r->initWithAction(copy); });
}

ReverseTime::~ReverseTime() {
    if (_reversedAction) _reversedAction->release();
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    assignRetained(_reversedAction, action);
    return true;
}

void ReverseTime::startWithTarget(Node* target) {
    if (!_reversedAction) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    _reversedAction->startWithTarget(target);
}

void ReverseTime::stop() {
    if (!_reversedAction) return ActionInterval::stop();
    _reversedAction->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    if (!_reversedAction) return;
    // At t = 0.25 the inner action is shown at 0.75.
    _reversedAction->update(1.0f - t);
}

ActionInterval* ReverseTime::reverse() const {
    if (!_reversedAction) return nullptr;
    FiniteTimeAction* forward = _reversedAction->clone();
    if (auto* interval = dynamic_cast<ActionInterval*>(forward)) return interval;
    // The return type needs an interval, and a sequence needs two actions, so an ExtraAction fills
    // the second place.
    return Sequence::createOfTwo(forward, ExtraAction::create());
}

ReverseTime* ReverseTime::clone() const {
    if (!_reversedAction) return nullptr;
    // No clone here, since create makes one.
    return create(_reversedAction);
}

} // namespace kite
