#include "actions/Sequence.h"

#include "actions/ActionList.h"
#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"

namespace kite {

Sequence* Sequence::createOfTwo(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createAutoreleased<Sequence>([&](Sequence* s) { return s->initWithTwoActions(first, second); });
}

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    Sequence* result = createFromArgumentList(first, args);
    va_end(args);
    return result;
}

Sequence* Sequence::createFromArgumentList(FiniteTimeAction* first, va_list args) {
    return ActionList<Sequence>::fromArguments(first, args);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return ActionList<Sequence>::fromVector(actions);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : _actions) {
        if (action) action->release();
    }
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) return false;
    initWithDuration(first->getDuration() + second->getDuration());
    assignRetained(_actions[0], first);
    assignRetained(_actions[1], second);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    if (!_actions[0]) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop() {
    if (!_actions[0]) return ActionInterval::stop();
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

namespace {

// The time of the action at `found` for the sequence's time t, the first action's share being
// `split`.
float timeWithin(int found, float t, float split) {
    if (found == 0) return split != 0.0f ? t / split : 1.0f;
    return split != 1.0f ? (t - split) / (1.0f - split) : 1.0f;
}

} // namespace

void Sequence::update(float t) {
    if (!_actions[0]) return;
    // Most frames stay in the action of the last frame: nothing to finish or start. Each half
    // loads its own action, so that the load waits on a predicted branch, not on t: one path
    // indexed by the half found makes the sequences of ActionStepBench slower against their
    // floor, about 13 % eased and 60 % replaced by a call.
    if (t < _split) {
        if (_last != 0) return handOver(0, t);
        FiniteTimeAction* action = _actions[0];
        if (!action->isDone()) action->update(timeWithin(0, t, _split));
    } else {
        if (_last != 1) return handOver(1, t);
        FiniteTimeAction* action = _actions[1];
        if (!action->isDone()) action->update(timeWithin(1, t, _split));
    }
}

void Sequence::handOver(int found, float t) {
    if (found == 0) {
        if (_last == 1) {
            // Time ran back into the first action.
            _actions[1]->update(0.0f);
            _actions[1]->stop();
        }
    } else if (_last == -1) {
        // The first action was jumped over: run it to its end.
        _actions[0]->startWithTarget(_target);
        _actions[0]->update(1.0f);
        _actions[0]->stop();
    } else if (_last == 0) {
        _actions[0]->update(1.0f);
        _actions[0]->stop();
    }
    _actions[found]->startWithTarget(_target);
    _actions[found]->update(timeWithin(found, t, _split));
    _last = found;
}

Sequence* Sequence::reverse() const {
    if (!_actions[0]) return nullptr;
    FiniteTimeAction* second = _actions[1]->reverse();
    FiniteTimeAction* first = _actions[0]->reverse();
    return createOfTwo(second, first);
}

Sequence* Sequence::clone() const {
    if (!_actions[0]) return nullptr;
    return createOfTwo(_actions[0]->clone(), _actions[1]->clone());
}

} // namespace kite
