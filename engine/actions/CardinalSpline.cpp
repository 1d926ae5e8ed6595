/*
 * Finds the segment of a point path that the normalised time falls in, blends four neighbouring
 * points into a position and places the node there. A start must come before the updates, as it
 * sets the time share of a segment and the position that outside movement is measured from.
 * Placing goes through the virtual updatePosition, where the relative actions add their start
 * position. The Catmull-Rom variants only fix the tension and reuse the rest.
 */
#include "actions/CardinalSpline.h"

#include "actions/RetainedSlot.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

namespace {

constexpr float kCatmullRomTension = 0.5f;

// The tension pack is empty for the Catmull-Rom classes, so their own initWithDuration with two
// arguments is chosen, and it supplies the tension.
template <class Spline, class... Tension>
Spline* createSpline(float duration, PointArray* points, Tension... tension) {
    return createAutoreleased<Spline>(
        [&](Spline* s) { return s->initWithDuration(duration, points, tension...); });
}

// The points of a relative path turned around, so that walking them retraces the path.
PointArray* reversedRelativePath(const PointArray* source) {
    // Needs at least one point, and works on a clone so that the source keeps its points. Taking x
    // only, the path 0, 10, 30 becomes the steps 0, 10, 20, reversed 20, 10, 0; moving the last to
    // the front gives 0, 20, 10, and subtracting in turn gives 0, -20, -30.
    PointArray* copy = source->clone();
    const ssize_t n = source->count();
    // Into steps between neighbours.
    for (ssize_t i = 1; i < n; ++i) {
        copy->replaceControlPoint(source->getControlPoint(i) - source->getControlPoint(i - 1), i);
    }
    PointArray* reversed = copy->reverse();
    // The first point of the source moves to the front, negated; then the steps add up backwards.
    Vec2 running = -reversed->getControlPoint(n - 1);
    reversed->removeControlPoint(n - 1);
    reversed->insertControlPoint(running, 0);
    for (ssize_t i = 1; i < n; ++i) {
        running = running - reversed->getControlPoint(i);
        reversed->replaceControlPoint(running, i);
    }
    return reversed;
}

} // namespace

Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                      float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Scales the pull of the neighbours: the curve leaves p1 with the slope s * (p2 - p0), so
    // tension 0.5 gives a quarter of that distance and tension 1 a straight segment. The four
    // weights sum to 1 for every u, so shifting all points shifts the curve equally.
    const float s = (1 - tension) / 2;
    const float b0 = s * ((-u3 + (2 * u2)) - u);
    const float b1 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    const float b2 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    const float b3 = s * (u3 - u2);
    return Vec2(p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3, p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3);
}

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    return createSpline<CardinalSplineTo>(duration, points, tension);
}

CardinalSplineTo::~CardinalSplineTo() {
    if (_points) _points->release();
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    if (!points) return false;
    ActionInterval::initWithDuration(duration);
    assignRetained(_points, points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Five points make four segments of 0.25 each. With fewer than two points the quotient is of
    // no use, but update returns before reading it.
    if (_points) _deltaT = 1.0f / static_cast<float>(_points->count() - 1);
    _previousPosition = target->getPosition();
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float t) {
    const ssize_t count = _points ? _points->count() : 0;
    if (!_target || count < 2) return;
    ssize_t p = count - 1;
    float u = 1.0f;
    if (t != 1.0f) {
        // With five points, t = 0.6 gives p = 2 and u = (0.6 - 0.5) / 0.25 = 0.4, which lies
        // between points 2 and 3.
        p = static_cast<ssize_t>(t / _deltaT);
        u = (t - _deltaT * static_cast<float>(p)) / _deltaT;
    }
    // The indexes run from -1 in the first segment to past the last point at t = 1, where u = 1
    // selects point p + 1 = count. The lookup therefore depends on getControlPoint accepting
    // indexes outside the array and answering the nearest end point.
    Vec2 position =
        cardinalSplineAt(_points->getControlPoint(p - 1), _points->getControlPoint(p),
                         _points->getControlPoint(p + 1), _points->getControlPoint(p + 2), _tension, u);
    // Movement from elsewhere since the last update joins the offset kept on top of the path.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    // If the node was left at (10, 0) and is now at (10, 3), then (0, 3) is added to this position
    // and to all later ones of this run.
    if (diff.x != 0 || diff.y != 0) _accumulatedDiff += diff;
    position += _accumulatedDiff;
    updatePosition(position);
}

void CardinalSplineTo::updatePosition(const Vec2& position) {
    if (!_target) return;
    _target->setPosition(position);
    _previousPosition = position;
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    if (!_points) return nullptr;
    return create(_duration, _points->reverse(), _tension);
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    if (!_points) return nullptr;
    return create(_duration, _points->clone(), _tension);
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    return createSpline<CardinalSplineBy>(duration, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    _startPosition = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& position) {
    if (!_target) return;
    const Vec2 placed = position + _startPosition;
    _target->setPosition(placed);
    // Remembers the position with the start included, as update compares it with the node's actual
    // position; the bare path position would count the start as outside movement.
    _previousPosition = placed;
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    if (!_points) return nullptr;
    // Turning the path around reads its last point, which an empty path lacks, so short paths are
    // just cloned.
    if (_points->count() < 2) return create(_duration, _points->clone(), _tension);
    return create(_duration, reversedRelativePath(_points), _tension);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    if (!_points) return nullptr;
    return create(_duration, _points->clone(), _tension);
}

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    return createSpline<CatmullRomTo>(duration, points);
}

bool CatmullRomTo::initWithDuration(float duration, PointArray* points) {
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomTo* CatmullRomTo::reverse() const {
    if (!_points) return nullptr;
    return create(_duration, _points->reverse());
}

CatmullRomTo* CatmullRomTo::clone() const {
    if (!_points) return nullptr;
    return create(_duration, _points->clone());
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    return createSpline<CatmullRomBy>(duration, points);
}

bool CatmullRomBy::initWithDuration(float duration, PointArray* points) {
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomBy* CatmullRomBy::clone() const {
    if (!_points) return nullptr;
    return create(_duration, _points->clone());
}

} // namespace kite
