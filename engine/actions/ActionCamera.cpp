/*
 * Turns an eye, a centre and an up vector into a look-at matrix and sets it on the target as an
 * additional transform. Each setter stores its vector and rebuilds the matrix. The orbiting camera
 * computes a new eye from spherical coordinates at every update and goes through the same rebuild;
 * its start must come before its updates, since the starting angles are resolved and converted to
 * radians there.
 */
#include "actions/ActionCamera.h"

#include "actions/ReverseTime.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "math/MathBase.h"

#include <cfloat>
#include <cmath>

namespace kite {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

// The eye sits a tiny step along z from the centre, so the view direction has a length and points
// down the negative z axis.
ActionCamera::ActionCamera() : _center(0, 0, 0), _eye(0, 0, FLT_EPSILON), _up(0, 1, 0) {}

void ActionCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
}

ActionCamera* ActionCamera::clone() const {
    return createAutoreleased<ActionCamera>([](ActionCamera*) { return true; });
}

ActionInterval* ActionCamera::reverse() const {
    return ReverseTime::create(this);
}

void ActionCamera::setEye(const Vec3& eye) {
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z) {
    setEye(Vec3(x, y, z));
}

void ActionCamera::setCenter(const Vec3& center) {
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    _up = up;
    updateTransform();
}

void ActionCamera::updateTransform() {
    // Without a target the vectors are only kept; they take effect at the next rebuild made with
    // one.
    if (!_target) return;
    Mat4 lookAt;
    Mat4::createLookAt(_eye, _center, _up, &lookAt);
    const Vec2& anchor = _target->getAnchorPointInPoints();
    Mat4 transform = lookAt;
    // The view matrix is wrapped in translations by the anchor and its negative, so that it works
    // about the anchor point; a zero anchor needs neither.
    if (!anchor.equals(Vec2::ZERO)) {
        Mat4 to, back;
        Mat4::createTranslation(anchor.x, anchor.y, 0, &to);
        Mat4::createTranslation(-anchor.x, -anchor.y, 0, &back);
        transform = to * lookAt * back;
    }
    _target->setAdditionalTransform(&transform);
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return createAutoreleased<OrbitCamera>([&](OrbitCamera* o) {
        return o->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                   float deltaAngleZ, float angleX, float deltaAngleX) {
    ActionInterval::initWithDuration(duration);
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    // The deltas can be converted at once, but the starting angles may still be NaN and wait for
    // startWithTarget.
    _radDeltaZ = deltaAngleZ * kDegreesToRadians;
    _radDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

void OrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const {
    const Vec3 e = _eye - _center;
    const float xy = e.x * e.x + e.y * e.y;
    float r = std::sqrt(xy + e.z * e.z);
    float s = std::sqrt(xy);
    // Zero lengths are replaced so that the divisions below don't give NaN. For the default eye, s
    // was 0 and becomes FLT_EPSILON: zenith and azimuth are 0 and the radius is 1. The arcsine
    // only covers -90 to 90 degrees, so a negative x is mirrored: an offset of (-1, 0, 0) gives an
    // azimuth of 180.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = std::acos(e.z / r);
    *azimuth = e.x < 0 ? kPi - std::asin(e.y / s) : std::asin(e.y / s);
    *radius = r / FLT_EPSILON;
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    float radius = 0, zenith = 0, azimuth = 0;
    sphericalRadius(&radius, &zenith, &azimuth);
    // The resolved numbers replace the NaN fields, so a second start, or a clone made after this
    // one, uses them instead of reading the eye again.
    if (std::isnan(_radius)) _radius = radius;
    if (std::isnan(_angleZ)) _angleZ = zenith * kRadiansToDegrees;
    if (std::isnan(_angleX)) _angleX = azimuth * kRadiansToDegrees;
    _radZ = _angleZ * kDegreesToRadians;
    _radX = _angleX * kDegreesToRadians;
}

void OrbitCamera::update(float t) {
    // Everything is computed from t and the starting values, so no error builds up between
    // updates. Angle z from 0 with a delta of 180 is 90 degrees at t = 0.5, which puts the eye in
    // the centre's xy plane.
    const float r = (_radius + _deltaRadius * t) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * t;
    const float xa = _radX + _radDeltaX * t;
    _eye = Vec3(_center.x + r * std::sin(za) * std::cos(xa), _center.y + r * std::sin(za) * std::sin(xa),
                _center.z + r * std::cos(za));
    updateTransform();
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

} // namespace kite
