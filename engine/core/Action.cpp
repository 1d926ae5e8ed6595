/*
 * Base behaviour of actions: a plain action is done at once and changes nothing, an interval
 * action turns elapsed seconds into a fraction for update, and an instant action sends 1 in a
 * single step. Start resets the clock, so an interval action can be run again.
 */
#include "core/Action.h"

#include "base/StringUtils.h"

#include <cfloat>

namespace kite {

// --- Action ------------------------------------------------------------------------------------

std::string Action::getDescription() const {
    return StringUtils::format("<Action | Tag = %d", _tag);
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    // _originalTarget stays set, because ActionManager still finds the action's entry by it after
    // stop.
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

// --- ActionInterval ----------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // With the epsilon, a zero duration is not yet done after the first step, where elapsed is 0;
    // the next positive frame step ends it.
    _duration = d == 0.0f ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // setDuration can store zero or a negative value after init, so the divisor is limited here
    // too.
    const float duration = _duration < FLT_EPSILON ? FLT_EPSILON : _duration;
    // Duration 2 with steps of 0.5 gives 0, 0.25, 0.5, 0.75, then 1.
    const float t = _elapsed / duration;
    // Not a number counts as the end.
    update(!(t < 1.0f) ? 1.0f : (t <= 0.0f ? 0.0f : t));
}

void ActionInterval::setAmplitudeRate(float) {}

float ActionInterval::getAmplitudeRate() const {
    return 0.0f;
}

// --- ActionInstant -----------------------------------------------------------------------------

bool ActionInstant::isDone() const {
    return true;
}

void ActionInstant::step(float) {
    update(1.0f);
}

void ActionInstant::update(float) {}

} // namespace kite
