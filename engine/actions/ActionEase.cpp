/*
 * Forwards start, stop and progress to a retained inner action, with subclasses bending the
 * progress on the way. The ease takes the inner action's duration, so both cover the same span.
 * The Bezier ease maps progress through a cubic curve of four values.
 */
#include "actions/ActionEase.h"

#include "actions/RetainedSlot.h"
#include "actions/TweenFunction.h"
#include "base/CreateAutoreleased.h"

namespace kite {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    // Retains the new inner action for as long as this ease holds it; the destructor gives up that
    // reference.
    assignRetained(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (_inner) _inner->update(t);
}

ActionInterval* ActionEase::getInnerAction() {
    return _inner;
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // The base class checks the action first, so a null action fails and leaves the old rate in
    // place.
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    _period = period;
    return true;
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    return createAutoreleased<EaseBezierAction>(
        [&](EaseBezierAction* e) { return e->initWithAction(action); });
}

void EaseBezierAction::update(float t) {
    if (_inner) _inner->update(easing::cubicBezierAt(_p0, _p1, _p2, _p3, t));
}

EaseBezierAction* EaseBezierAction::clone() const {
    if (!_inner) return nullptr;
    // The inner action is cloned too, so the copy and the original can run independently.
    EaseBezierAction* copy = create(_inner->clone());
    // create leaves the four values at 0, so they have to be copied separately.
    if (copy) copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    if (!_inner) return nullptr;
    EaseBezierAction* reversed = create(_inner->reverse());
    if (reversed) reversed->setBezierParamer(_p3, _p2, _p1, _p0);
    return reversed;
}

// The first and last values are the progress given to the inner action at t = 0 and t = 1: 0 and 1
// play it from start to end.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

} // namespace kite
