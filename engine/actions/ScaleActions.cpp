/*
 * Animates a node's scale linearly on three axes, to given values or by given factors. ScaleBy
 * reuses the init, fields and update of ScaleTo and replaces just the differences computed at the
 * start. For it the end fields therefore hold factors, not final scales. Start must run before
 * update, since it captures the node's current scale.
 */
#include "actions/ScaleActions.h"

#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

namespace {

// Serves both classes: ScaleBy inherits the init, and the template argument decides which type is
// created.
template <class Scale>
Scale* createScale(float duration, float x, float y, float z) {
    return createAutoreleased<Scale>([&](Scale* a) { return a->initWithDuration(duration, x, y, z); });
}

} // namespace

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createScale<ScaleTo>(duration, scale, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    // The Z end is absolute, so a node with another Z scale is brought to 1.
    return createScale<ScaleTo>(duration, scaleX, scaleY, 1.0f);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
    return createScale<ScaleTo>(duration, scaleX, scaleY, scaleZ);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

ScaleTo* ScaleTo::clone() const {
    // Passes on the ends alone; the copy reads its own start values when it is started.
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createScale<ScaleBy>(duration, scale, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    // Here 1 is a factor, so Z keeps its scale.
    return createScale<ScaleBy>(duration, scaleX, scaleY, 1.0f);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ) {
    return createScale<ScaleBy>(duration, scaleX, scaleY, scaleZ);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Overwrites the differences set by the base start, which took the factor for an end value.
    // With a start of 2 and a factor of 3 the difference is 4, and the scale ends at 6.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 4 becomes 0.25, which takes a node scaled from 2 to 8 back to 2.
    return create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ);
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

} // namespace kite
