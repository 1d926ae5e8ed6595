/*
 * Runs an inner action a number of times within one interval whose duration is the sum of the
 * runs. Progress t is compared with _nextBoundary, the point where the current run ends, and
 * _completed counts the finished runs. The inner action is retained, started with the repeat, and
 * stopped and restarted at each boundary that t passes.
 */
#include "actions/Repeat.h"

#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"

#include <cmath>

namespace kite {

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    return createAutoreleased<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

Repeat::~Repeat() {
    if (_innerAction) _innerAction->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, uint32_t times) {
    if (!action) return false;
    initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    assignRetained(_innerAction, action);
    _innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _completed = 0;
    return true;
}

void Repeat::setInnerAction(FiniteTimeAction* action) {
    if (!action || action == _innerAction) return;
    assignRetained(_innerAction, action);
    _innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    // A replacement made while running is started at once, since update would otherwise drive an
    // action without a target.
    if (_target && _times > 0) _innerAction->startWithTarget(_target);
}

void Repeat::startWithTarget(Node* target) {
    if (!_innerAction) return ActionInterval::startWithTarget(target);
    _completed = 0;
    // The share of one run: 2 seconds repeated 4 times lasts 8, so the first boundary is 0.25.
    _nextBoundary = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    if (_times > 0) _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    if (!_innerAction) return ActionInterval::stop();
    if (_times > 0) _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!_innerAction) return;
    if (_times == 0) return;
    const float share = _innerAction->getDuration() / _duration;
    if (t < _nextBoundary || std::isnan(t) || std::isnan(_nextBoundary)) {
        _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
        return;
    }
    if (t > _nextBoundary) {
        // A long frame can pass several boundaries: with 4 runs, a jump from 0.1 to 0.6 finishes
        // two and leaves the boundary at 0.75. Each run gets its final update before it is
        // stopped.
        while (t > _nextBoundary && _completed < _times) {
            _innerAction->update(1.0f);
            ++_completed;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            // Multiplied afresh rather than added up, so rounding errors do not accumulate.
            _nextBoundary = share * static_cast<float>(_completed + 1);
        }
    }
    // At t = 1 the last boundary is normally equalled, not passed, so the loop leaves the final
    // run to be counted here.
    if (t >= 1.0f && _completed < _times) ++_completed;
    if (_innerIsInstant) return;
    if (_completed == _times) {
        _innerAction->update(1.0f);
        _innerAction->stop();
    } else {
        // The time since the current run began, in the repeat's own normalised time.
        _innerAction->update(t - (_nextBoundary - share));
    }
}

bool Repeat::isDone() const {
    if (!_innerAction) return true;
    // With zero times this holds from the start.
    return _completed == _times;
}

Repeat* Repeat::reverse() const {
    if (!_innerAction) return nullptr;
    // An inner action without a reverse, such as FadeTo, hands null to create, and initWithAction
    // then returns false.
    return create(_innerAction->reverse(), _times);
}

Repeat* Repeat::clone() const {
    if (!_innerAction) return nullptr;
    return create(_innerAction->clone(), _times);
}

} // namespace kite
