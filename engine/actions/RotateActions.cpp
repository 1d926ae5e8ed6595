/*
 * Animates a node's rotation linearly, either to fixed end angles or by given amounts. Both kinds
 * read the node's rotation when they start and afterwards compute each frame from that stored
 * start and a difference, so rounding does not add up over frames. RotateTo derives the difference
 * at the start, while RotateBy is given it and can work on a 3D rotation instead of the two skews.
 * Both share one helper for writing the skews.
 */
#include "actions/RotateActions.h"

#include "base/CreateAutoreleased.h"
#include "core/Node.h"

#include <cmath>

namespace kite {

namespace {

// One rotation when both axes agree, else the two skew rotations.
void applyRotation(Node* node, float startX, float deltaX, float startY, float deltaY, float t) {
    // Start and difference must both agree: equal differences from unequal starts would lose the
    // offset between the axes if one rotation were set.
    if (startX == startY && deltaX == deltaY) {
        node->setRotation(startX + deltaX * t);
    } else {
        node->setRotationSkewX(startX + deltaX * t);
        node->setRotationSkewY(startY + deltaY * t);
    }
}

// The start reduced into one turn, and the shorter way to the end.
void shorterTurn(float current, float end, float* start, float* diff) {
    *start = current > 0.0f ? std::fmod(current, 360.0f) : std::fmod(current, -360.0f);
    *diff = end - *start;
    // From 350 to 10 the difference is −340 and becomes 20, so the node turns on to 370 rather
    // than back. One correction brings a difference of up to 540 either way into −180 to 180; a
    // difference of exactly 180 keeps its sign.
    if (*diff > 180.0f) *diff -= 360.0f;
    if (*diff < -180.0f) *diff += 360.0f;
}

} // namespace

RotateTo* RotateTo::create(float duration, float angle) {
    return create(duration, angle, angle);
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    return createAutoreleased<RotateTo>(
        [&](RotateTo* a) { return a->initWithDuration(duration, angleX, angleY); });
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY) {
    ActionInterval::initWithDuration(duration);
    _endAngleX = angleX;
    _endAngleY = angleY;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Worked out here and not in init, because the way to go depends on where the node stands now;
    // a restart measures again.
    shorterTurn(target->getRotationSkewX(), _endAngleX, &_startAngleX, &_diffAngleX);
    shorterTurn(target->getRotationSkewY(), _endAngleY, &_startAngleY, &_diffAngleY);
}

void RotateTo::update(float t) {
    if (_target) applyRotation(_target, _startAngleX, _diffAngleX, _startAngleY, _diffAngleY, t);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _endAngleX, _endAngleY);
}

RotateBy* RotateBy::create(float duration, float delta) {
    return create(duration, delta, delta);
}

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY) {
    return createAutoreleased<RotateBy>(
        [&](RotateBy* a) { return a->initWithDuration(duration, deltaX, deltaY); });
}

RotateBy* RotateBy::create(float duration, const Vec3& delta) {
    return createAutoreleased<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, delta); });
}

bool RotateBy::initWithDuration(float duration, float deltaX, float deltaY) {
    ActionInterval::initWithDuration(duration);
    _deltaAngleX = deltaX;
    _deltaAngleY = deltaY;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& delta) {
    ActionInterval::initWithDuration(duration);
    _deltaAngle3D = delta;
    // Selects the 3D members in start, update, reverse and clone; the skew members then stay
    // unused.
    _is3D = true;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_is3D) {
        _startAngle3D = target->getRotation3D();
    } else {
        // Not reduced to one turn, unlike in RotateTo: a node at 350 turned by 20 ends at 370, and
        // a delta of 720 makes two full turns.
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

void RotateBy::update(float t) {
    if (!_target) return;
    if (_is3D) {
        _target->setRotation3D(_startAngle3D + _deltaAngle3D * t);
    } else {
        applyRotation(_target, _startAngleX, _deltaAngleX, _startAngleY, _deltaAngleY, t);
    }
}

RotateBy* RotateBy::reverse() const {
    // Keeps the form of the original, as the float overload would drop the 3D delta.
    if (_is3D) return create(_duration, -_deltaAngle3D);
    return create(_duration, -_deltaAngleX, -_deltaAngleY);
}

RotateBy* RotateBy::clone() const {
    if (_is3D) return create(_duration, _deltaAngle3D);
    return create(_duration, _deltaAngleX, _deltaAngleY);
}

} // namespace kite
