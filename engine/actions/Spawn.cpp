/*
 * Runs two actions in parallel by passing both the same normalised time. That works because init
 * pads the shorter one with a delay until the durations match. Longer lists go through ActionList,
 * and the padded pair is what start, stop, update, reverse and clone then work on.
 */
#include "actions/Spawn.h"

#include "actions/ActionList.h"
#include "actions/DelayTime.h"
#include "actions/RetainedSlot.h"
#include "actions/Sequence.h"
#include "base/CreateAutoreleased.h"

namespace kite {

Spawn* Spawn::createOfTwo(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createAutoreleased<Spawn>([&](Spawn* s) { return s->initWithTwoActions(first, second); });
}

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    Spawn* result = createFromArgumentList(first, args);
    va_end(args);
    return result;
}

Spawn* Spawn::createFromArgumentList(FiniteTimeAction* first, va_list args) {
    return ActionList<Spawn>::fromArguments(first, args);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return ActionList<Spawn>::fromVector(actions);
}

Spawn::~Spawn() {
    if (_first) _first->release();
    if (_second) _second->release();
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) return false;
    const float d1 = first->getDuration();
    const float d2 = second->getDuration();
    initWithDuration(d1 > d2 ? d1 : d2);
    // With durations 3 and 1 the second becomes a sequence of itself and a delay of 2, so it is
    // finished at t = 1/3. Equal durations need no padding.
    if (d1 > d2) {
        second = Sequence::createOfTwo(second, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        first = Sequence::createOfTwo(first, DelayTime::create(d2 - d1));
    }
    assignRetained(_first, first);
    assignRetained(_second, second);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    if (!_first) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    _first->startWithTarget(target);
    _second->startWithTarget(target);
}

void Spawn::stop() {
    if (!_first) return ActionInterval::stop();
    _first->stop();
    _second->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!_first) return;
    // The order matters when both actions write the same property of the node: the second one's
    // value stays.
    _first->update(t);
    _second->update(t);
}

Spawn* Spawn::reverse() const {
    if (!_first) return nullptr;
    // A padded action is a sequence, whose reverse swaps its parts: the padding then comes first,
    // and both actions still end together.
    return createOfTwo(_first->reverse(), _second->reverse());
}

Spawn* Spawn::clone() const {
    if (!_first) return nullptr;
    return createOfTwo(_first->clone(), _second->clone());
}

} // namespace kite
