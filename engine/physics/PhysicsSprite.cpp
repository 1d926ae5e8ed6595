/*
 * Draws a sprite where a Chipmunk body is, and sends position and rotation calls to that body. The
 * accessors check for a body and fall back to the plain Sprite behaviour without one; rotation
 * also falls back while the body's angle is ignored. On drawing, the matrix is built afresh from
 * the body and handed to Sprite::draw. Nothing here steps the physics, so the values are as
 * current as the body's last change.
 */
#include "physics/PhysicsSprite.h"

#include "base/CreateAutoreleased.h"
#include "physics/ChipmunkAdapter.h"

#include <cmath>
#include <new>

namespace kite::extension {

namespace cp = kite::chipmunk;

namespace {

// Degrees (clockwise positive) to the body's radians (counter-clockwise positive) and back.
constexpr float DEGREES_TO_BODY_RADIANS = -0.017453292f;
// The sign flip sits in both factors, so a round trip restores the angle: 90 degrees become about
// -1.5708 radians, and those times -57.29578 give 90 again.
constexpr float BODY_RADIANS_TO_DEGREES = -57.29578f;

} // namespace

PhysicsSprite* PhysicsSprite::create(const std::string& filename) {
    return createAutoreleased<PhysicsSprite>(
        [&](PhysicsSprite* sprite) { return sprite->initWithFile(filename); });
}

PhysicsSprite* PhysicsSprite::create(const std::string& filename, const Rect& rect) {
    return createAutoreleased<PhysicsSprite>(
        [&](PhysicsSprite* sprite) { return sprite->initWithFile(filename, rect); });
}

PhysicsSprite* PhysicsSprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return createAutoreleased<PhysicsSprite>(
        [&](PhysicsSprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame); });
}

PhysicsSprite* PhysicsSprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return createAutoreleased<PhysicsSprite>(
        [&](PhysicsSprite* sprite) { return sprite->initWithSpriteFrameName(spriteFrameName); });
}

PhysicsSprite::PhysicsSprite() = default;

PhysicsSprite::~PhysicsSprite() = default;

void PhysicsSprite::setPosition(const Vec2& position) {
    if (!_body) {
        Sprite::setPosition(position);
        return;
    }
    cp::bodySetPos(_body, cpv(position.x, position.y));
}

const Vec2& PhysicsSprite::getPosition() const {
    if (!_body) return Sprite::getPosition();
    const cpVect position = cp::bodyGetPos(_body);
    // The result is returned by reference, so it needs storage that outlives the call. The next
    // call refills the same member; copy the value to keep it.
    _bodyPosition.set(static_cast<float>(position.x), static_cast<float>(position.y));
    return _bodyPosition;
}

void PhysicsSprite::getPosition(float* x, float* y) const {
    if (!x || !y) return;
    if (!_body) {
        Sprite::getPosition(x, y);
        return;
    }
    const cpVect position = cp::bodyGetPos(_body);
    *x = static_cast<float>(position.x);
    *y = static_cast<float>(position.y);
}

float PhysicsSprite::getPositionX() const {
    if (!_body) return Sprite::getPositionX();
    return static_cast<float>(cp::bodyGetPos(_body).x);
}

float PhysicsSprite::getPositionY() const {
    if (!_body) return Sprite::getPositionY();
    return static_cast<float>(cp::bodyGetPos(_body).y);
}

void PhysicsSprite::setRotation(float rotation) {
    if (!_body || _ignoreBodyRotation) {
        Sprite::setRotation(rotation);
        return;
    }
    cp::bodySetAngle(_body, rotation * DEGREES_TO_BODY_RADIANS);
}

float PhysicsSprite::getRotation() const {
    if (!_body || _ignoreBodyRotation) return Sprite::getRotation();
    return static_cast<float>(cp::bodyGetAngle(_body)) * BODY_RADIANS_TO_DEGREES;
}

bool PhysicsSprite::isDirty() const {
    return _body ? true : Sprite::isDirty();
}

const Mat4& PhysicsSprite::syncTransformFromBody() const {
    if (!_body) return Sprite::getNodeToParentTransform();

    double c, s;
    if (_ignoreBodyRotation) {
        // The node's own angle, turned to the body's sign so that both branches feed the same
        // formula below.
        const float radians = _rotationZ_X * DEGREES_TO_BODY_RADIANS;
        c = std::cos(radians);
        s = std::sin(radians);
    } else {
        // The body's rotation comes as the unit vector (cos, sin), so no trigonometry is needed.
        const cpVect rotation = cp::bodyGetRot(_body);
        c = rotation.x;
        s = rotation.y;
    }

    const cpVect position = cp::bodyGetPos(_body);
    const double ax = _anchorPointInPoints.x;
    const double ay = _anchorPointInPoints.y;
    const double sx = _scaleX;
    const double sy = _scaleY;
    // The body's position is where the anchor point goes, so the origin is shifted back by the
    // scaled and rotated anchor. With anchor (10, 20) and scale 1, no rotation gives the body's
    // position plus (-10, -20); a quarter turn (c = 0, s = 1) gives plus (20, -10).
    float x = static_cast<float>(position.x + c * -ax * sx - s * -ay * sy);
    float y = static_cast<float>(position.y + s * -ax * sx + c * -ay * sy);
    // Adds the plain anchor back, neither scaled nor turned, so the shift above cancels out at
    // scale 1 without rotation.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    const float fc = static_cast<float>(c);
    const float fs = static_cast<float>(s);
    // Laid out column by column: scaled x axis, scaled y axis, z, then the translation, which puts
    // x and y at indices 12 and 13.
    const float matrix[16] = {
        fc * _scaleX, fs * _scaleX, 0, 0, -fs * _scaleY, fc * _scaleY, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
    _transform.set(matrix);
    _transformDirty = false;
    _inverseDirty = true;
    return _transform;
}

const Mat4& PhysicsSprite::getNodeToParentTransform() const {
    return syncTransformFromBody();
}

void PhysicsSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_body) {
        Sprite::draw(renderer, transform, flags);
        return;
    }
    if (isDirty()) syncTransformFromBody();
    // The body may have moved since the last frame: check the window bounds again, and have the
    // next visit rebuild the model-view transform for the children.
    Sprite::draw(renderer, _transform, flags | FLAGS_TRANSFORM_DIRTY);
    _transformUpdated = true;
}

} // namespace kite::extension
