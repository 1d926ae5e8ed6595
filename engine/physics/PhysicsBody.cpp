/*
 * Wraps a library body as a reference-counted object and carries its motion over to a node. The
 * factories build through init, which creates the library body that the setters and getters then
 * convert to and from. Shapes and joints are held in lists that change together with the owner or
 * joint on the other side, and shape changes are refused while a world involved is stepping. After
 * a step, update reads the library position and angle, expresses them relative to the node's
 * parent, and then damps the velocities for the next step.
 */
#include "physics/PhysicsBody.h"

#include "base/Log.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "math/Geometry.h"
#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsHooksInstall.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kite {

namespace {

// Nothing reads the value; initialising it is what calls installHooks, during the program's static
// initialisation.
[[maybe_unused]] const bool s_bodyHooksInstalled = physics::installHooks();

} // namespace

namespace {

// Raised in the constructor and lowered in the destructor, so an object whose init failed is
// counted only until its delete. A plain int: bodies have to be made and destroyed on one thread.
int s_liveBodies = 0;

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    auto* body = new PhysicsBody();
    if (body->init(mass, moment, true)) {
        body->autorelease();
        return body;
    }
    delete body;
    return nullptr;
}

PhysicsBody* PhysicsBody::createCircle(float radius, float mass, const Vec2& offset) {
    // The moment is about the body's origin, so the offset adds to it: mass 2, radius 3 and offset
    // (4, 0) give 2 * (9 / 2 + 16) = 41.
    PhysicsBody* body =
        create(mass, static_cast<float>(cpMomentForCircle(mass, 0, radius, cpv(offset.x, offset.y))));
    if (body) body->addShape(PhysicsShape::createCircle(radius, offset));
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, float mass, const Vec2& offset) {
    const float w = size.width / 2;
    const float h = size.height / 2;
    // Edges relative to the body's origin: a 4 by 2 box at offset (1, 0) spans x from -1 to 3 and
    // y from -1 to 1.
    const cpBB box = cpBBNew(offset.x - w, offset.y - h, offset.x + w, offset.y + h);
    PhysicsBody* body = create(mass, static_cast<float>(cpMomentForBox2(mass, box)));
    if (body) body->addShape(PhysicsShape::createBox(size, offset));
    return body;
}

PhysicsBody* PhysicsBody::createStatic() {
    auto* body = new PhysicsBody();
    if (body->init(0, 0, false)) {
        body->autorelease();
        return body;
    }
    delete body;
    return nullptr;
}

PhysicsBody::PhysicsBody() {
    ++s_liveBodies;
}

PhysicsBody::~PhysicsBody() {
    // The loop walks _joints itself, so clearBody must not call back into removeJoint, which would
    // invalidate the iteration.
    for (PhysicsJoint* joint : _joints) joint->clearBody(this);
    _joints.clear();
    // The library shapes go before the library body they hang on.
    for (PhysicsShape* shape : _shapes) shape->setBody(nullptr);
    _shapes.clear();
    _info.reset();
    --s_liveBodies;
}

int PhysicsBody::getLiveCount() {
    return s_liveBodies;
}

bool PhysicsBody::init(float mass, float moment, bool dynamic) {
    // Written as a negation so that NaN is refused along with zero and negative values. An
    // infinite mass passes, and bodyNew turns it into a kinematic library body.
    if (dynamic && !(mass > 0 && moment > 0)) return false;
    cpBody* body = dynamic ? chipmunk::bodyNew(mass, moment) : cpBodyNewStatic();
    cpBodySetUserData(body, this);
    _info = std::make_unique<PhysicsBodyInfo>(body);
    _dynamic = dynamic;
    _mass = dynamic ? mass : 0;
    return true;
}

// The library aborts when shapes enter or leave a space during its step; a contact listener
// changing shapes is refused.
bool PhysicsBody::shapesLocked() const {
    if (_world == nullptr || !_world->getInfo()->isLocked()) return false;
    log("physics: shapes of a body cannot change while its world steps");
    return true;
}

void PhysicsBody::addShape(PhysicsShape* shape) {
    if (shape == nullptr || shape->getBody() == this) return;
    if (shapesLocked()) return;
    // The previous owner's world is checked before anything changes; otherwise removeShape below
    // could refuse and leave the shape listed in two bodies.
    if (PhysicsBody* owner = shape->getBody(); owner && owner->shapesLocked()) return;
    // Keeps the shape alive between leaving the old owner's list and entering this one, as that
    // list may hold the last reference.
    shape->retain();
    if (PhysicsBody* owner = shape->getBody()) owner->removeShape(shape);
    _shapes.pushBack(shape);
    shape->release();
    shape->setBody(this);
    if (_world && _enabled) _world->addShape(shape);
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    if (shape == nullptr || shape->getBody() != this) return;
    if (shapesLocked()) return;
    // The shape leaves the world while it is still attached to its body, and leaves the list last
    // because that may release it.
    if (_world) _world->removeShape(shape);
    shape->setBody(nullptr);
    _shapes.eraseObject(shape);
}

void PhysicsBody::setGravityEnable(bool enabled) {
    _gravityEnabled = enabled;
    chipmunk::bodySetGravityEnabled(_info->getBody(), enabled);
}

void PhysicsBody::setLinearDamping(float damping) {
    _linearDamping = damping;
    // The flag covers both dampings, so setting one to zero does not switch off the other.
    _damping = _linearDamping != 0 || _angularDamping != 0;
}

void PhysicsBody::setAngularDamping(float damping) {
    _angularDamping = damping;
    _damping = _linearDamping != 0 || _angularDamping != 0;
}

Vec2 PhysicsBody::getPosition() const {
    const cpVect p = chipmunk::bodyGetPos(_info->getBody());
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y)) - _positionOffset;
}

float PhysicsBody::getRotation() const {
    // The library counts radians counter-clockwise, hence the negative factor: an angle of pi / 2
    // with a rotation offset of 10 reads as -100, and setRotation(-100) gives pi / 2 back.
    const double degrees = chipmunk::bodyGetAngle(_info->getBody()) * (-180.0 / std::numbers::pi);
    return static_cast<float>(degrees) - _rotationOffset;
}

Vec2 PhysicsBody::getVelocity() const {
    const cpVect v = chipmunk::bodyGetVel(_info->getBody());
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!_dynamic) return;
    chipmunk::bodySetVel(_info->getBody(), cpv(velocity.x, velocity.y));
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(chipmunk::bodyGetAngVel(_info->getBody()));
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    if (!_dynamic) return;
    chipmunk::bodySetAngVel(_info->getBody(), radiansPerSecond);
}

void PhysicsBody::addJoint(PhysicsJoint* joint) {
    if (joint) _joints.push_back(joint);
}

void PhysicsBody::removeJoint(PhysicsJoint* joint) {
    auto it = std::find(_joints.begin(), _joints.end(), joint);
    if (it != _joints.end()) _joints.erase(it);
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::applyForce(const Vec2& force) {
    chipmunk::bodyApplyForce(_info->getBody(), cpv(force.x, force.y));
}

namespace {

// A static body's shapes are indexed where they were: moving it must refresh them.
void reindexIfStatic(cpBody* body) {
    cpSpace* space = cpBodyGetSpace(body);
    // The library asserts against reindexing in a locked space, and a body outside a space has
    // nothing indexed.
    if (space && !cpSpaceIsLocked(space) && chipmunk::bodyIsStatic(body))
        cpSpaceReindexShapesForBody(space, body);
}

} // namespace

void PhysicsBody::setPosition(const Vec2& position) {
    // Inverse of getPosition: with an offset of (5, 0), position (100, 0) is stored as (105, 0).
    const Vec2 p = position + _positionOffset;
    chipmunk::bodySetPos(_info->getBody(), cpv(p.x, p.y));
    reindexIfStatic(_info->getBody());
}

void PhysicsBody::setRotation(float degrees) {
    chipmunk::bodySetAngle(_info->getBody(),
                           -static_cast<double>(degrees + _rotationOffset) * std::numbers::pi / 180.0);
    reindexIfStatic(_info->getBody());
}

void PhysicsBody::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

void PhysicsBody::update(float delta) {
    if (_node == nullptr) return;
    for (size_t i = 0; i < _shapes.size(); ++i) _shapes.at(i)->update(delta);

    Node* parent = _node->getParent();
    Scene* scene = _world ? _world->getScene() : nullptr;
    Vec2 position = getPosition();
    // From scene coordinates through world coordinates into the parent's; a direct child of the
    // scene needs no conversion.
    if (parent && scene && parent != scene)
        position = parent->convertToNodeSpace(scene->convertToWorldSpace(position));
    float rotation = getRotation();
    // Node rotations add up along the parents, so theirs are taken off: a body at 90 under a
    // parent at 30 gives the node 60.
    for (Node* ancestor = parent; ancestor && ancestor != scene; ancestor = ancestor->getParent())
        rotation -= ancestor->getRotation();

    _positionResetTag = true;
    _rotationResetTag = true;
    _node->setPosition(position);
    _node->setRotation(rotation);
    _positionResetTag = false;
    _rotationResetTag = false;

    cpBody* body = _info->getBody();
    // Setting a velocity would wake a sleeping body, so those are left alone.
    if (_damping && _dynamic && !chipmunk::bodyIsSleeping(body)) {
        const cpVect v = chipmunk::bodyGetVel(body);
        // The clamp stops a body instead of reversing it: a delta of 0.5 with damping 0.5 keeps
        // 0.75 of the speed, with damping 4 it gives -1, clamped to 0.
        const float linear = clamp01(1 - delta * _linearDamping);
        chipmunk::bodySetVel(body, cpv(v.x * linear, v.y * linear));
        chipmunk::bodySetAngVel(body, chipmunk::bodyGetAngVel(body) * clamp01(1 - delta * _angularDamping));
    }
}

} // namespace kite
