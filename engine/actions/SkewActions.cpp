/*
 * Animates a node's two skew angles linearly from a start captured when the action starts. SkewTo
 * derives the differences from absolute ends; SkewBy runs the same start for the reduced start
 * angles, then puts its own amounts in place. The update of SkewTo serves both.
 */
#include "actions/SkewActions.h"

#include "base/CreateAutoreleased.h"
#include "core/Node.h"

#include <cmath>

namespace kite {

namespace {

// The start reduced modulo `period`, and the difference to the end wrapped into −180…180.
void startAndDelta(float current, float period, float end, float* start, float* delta) {
    *start = current > 0.0f ? std::fmod(current, period) : std::fmod(current, -period);
    *delta = end - *start;
    // From 170 to −170 on Y the difference is −340 and becomes 20, so the skew ends at 190, one
    // turn from the given end.
    if (*delta > 180.0f) *delta -= 360.0f;
    if (*delta < -180.0f) *delta += 360.0f;
}

} // namespace

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createAutoreleased<SkewTo>([&](SkewTo* a) { return a->initWithDuration(duration, skewX, skewY); });
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
    ActionInterval::initWithDuration(duration);
    _endSkewX = skewX;
    _endSkewY = skewY;
    return true;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAndDelta(target->getSkewX(), 180.0f, _endSkewX, &_startSkewX, &_deltaX);
    startAndDelta(target->getSkewY(), 360.0f, _endSkewY, &_startSkewY, &_deltaY);
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewTo* SkewTo::clone() const {
    return create(_duration, _endSkewX, _endSkewY);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    return createAutoreleased<SkewBy>(
        [&](SkewBy* a) { return a->initWithDuration(duration, deltaSkewX, deltaSkewY); });
}

bool SkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
    SkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
    // Kept apart from the end fields, which each start overwrites; reverse and clone need the
    // original amounts.
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // Must follow the base start, which sets the start angles but also wraps the differences: an
    // amount of 270 from 0 would become −90. The unwrapped amount is used instead.
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

SkewBy* SkewBy::reverse() const {
    return create(_duration, -_skewX, -_skewY);
}

SkewBy* SkewBy::clone() const {
    return create(_duration, _skewX, _skewY);
}

} // namespace kite
