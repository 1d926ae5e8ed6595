/*
 * Drives a ProgressTimer's percentage linearly through one shared helper. ProgressTo reads its
 * starting value from the timer at each start, whereas ProgressFromTo keeps both ends from
 * initialisation and can therefore be reversed by swapping them.
 */
#include "actions/ProgressActions.h"

#include "2d/nodes/ProgressTimer.h"
#include "base/CreateAutoreleased.h"

namespace kite {

namespace {

void setProgress(Node* target, float from, float to, float t) {
    // The cast gives null for another node type and for a null target, so both are skipped. From
    // 20 to 80 at t = 0.5 the timer is set to 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) timer->setPercentage(from + (to - from) * t);
}

} // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createAutoreleased<ProgressTo>(
        [&](ProgressTo* a) { return a->initWithDuration(duration, percent); });
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    ActionInterval::initWithDuration(duration);
    _to = percent;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node of another type _from keeps its old value, which setProgress then never uses.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    setProgress(_target, _from, _to, t);
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(
        [&](ProgressFromTo* a) { return a->initWithDuration(duration, fromPercentage, toPercentage); });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    ActionInterval::initWithDuration(duration);
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

void ProgressFromTo::update(float t) {
    // The first update moves the timer to the given range, wherever it stood before.
    setProgress(_target, _from, _to, t);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

} // namespace kite
