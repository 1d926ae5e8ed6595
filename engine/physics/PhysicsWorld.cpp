/*
 * Keeps a Chipmunk space in line with the world's lists of bodies and joints, and steps it. Adding
 * or removing acts at once on an unlocked space; during a step the space is locked, so the change
 * goes into one of four delay queues, sets _delayDirty and is applied by the next update before it
 * steps. An opposite request made meanwhile cancels the queued one. The lists and the objects'
 * world pointers change immediately either way, so they can run ahead of the space until the
 * queues are drained.
 */
#include "physics/PhysicsWorld.h"

#include "core/Scene.h"
#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsDebugDraw.h"
#include "physics/PhysicsHooksInstall.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"

#include <algorithm>

namespace kite {

namespace {

// Exists for its initialiser: installHooks runs during static initialisation, and the stored
// result is not read here.
[[maybe_unused]] const bool s_worldHooksInstalled = physics::installHooks();

} // namespace

namespace {

template <typename T>
bool contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Tells whether the item was queued, which lets callers cancel a pending change and learn of it in
// one call.
template <typename T>
bool eraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

} // namespace

// Collision handlers: PhysicsWorldContacts.cpp.
int physicsWorldBegin(cpArbiter* arbiter, cpSpace* space, void* world);
int physicsWorldPreSolve(cpArbiter* arbiter, cpSpace* space, void* world);
void physicsWorldPostSolve(cpArbiter* arbiter, cpSpace* space, void* world);
void physicsWorldSeparate(cpArbiter* arbiter, cpSpace* space, void* world);

PhysicsWorld* PhysicsWorld::construct(Scene* scene) {
    auto* world = new PhysicsWorld();
    world->init(scene);
    return world;
}

PhysicsWorld::PhysicsWorld() = default;

void PhysicsWorld::init(Scene* scene) {
    _info = std::make_unique<PhysicsWorldInfo>();
    _scene = scene;
    _info->setGravity(_gravity.x, _gravity.y);
    // The handlers get this pointer back as their data argument, so the world must stay at the
    // same address as long as the space can call them.
    chipmunk::spaceSetDefaultCollisionHandler(_info->getSpace(), physicsWorldBegin, physicsWorldPreSolve,
                                              physicsWorldPostSolve, physicsWorldSeparate, this);
}

PhysicsWorld::~PhysicsWorld() {
    // Changes still waiting from the last step go through first, so that no deferred joint or
    // body outlives the space unhandled.
    updateJoints();
    updateBodies();
    // Joints go before bodies, because destroying a joint detaches it from both its bodies. Both
    // go before _info, since their removal works on its space.
    removeAllJoints(true);
    removeAllBodies();
    _info.reset();
    _debugDraw.reset();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    _gravity = gravity;
    _info->setGravity(gravity.x, gravity.y);
}

PhysicsBody* PhysicsWorld::getBody(int32_t tag) const {
    for (PhysicsBody* body : _bodies)
        if (body->getTag() == tag) return body;
    return nullptr;
}

// Update

void PhysicsWorld::update(float delta) {
    // Needs an unlocked space, as the two calls drain their queues only then. Joints come first: a
    // queued joint whose body is queued too is passed over by doAddJoint and enters later, when
    // doAddBody walks that body's joints.
    while (_delayDirty) {
        updateJoints();
        updateBodies();
        _delayDirty = !(_delayAddBodies.empty() && _delayRemoveBodies.empty() && _delayAddJoints.empty() &&
                        _delayRemoveJoints.empty());
    }

    _updateTime += delta;
    // Frame time adds up between steps, so a higher rate means fewer, longer steps. With rate 3,
    // speed 2 and frames of 1/60 s, the third update steps the space by 0.05 * 2 = 0.1 s.
    if (++_updateRateCount >= _updateRate) {
        const float dt = _updateTime * _speed;
        _info->step(dt);
        // Indexed, with the size read again each turn, so the loop stays in range if a body's
        // update changes the list.
        for (size_t i = 0; i < _bodies.size(); ++i) _bodies.at(i)->update(dt);
        _updateRateCount = 0;
        _updateTime = 0;
    }

    if (_debugDrawMask != DEBUGDRAW_NONE) debugDraw();
}

void PhysicsWorld::debugDraw() {
    if (!_debugDraw) _debugDraw = std::make_unique<PhysicsDebugDraw>(*this);
    if (_bodies.empty()) return;
    if (!_debugDraw->begin()) return;
    if (_debugDrawMask & DEBUGDRAW_SHAPE)
        for (PhysicsBody* body : _bodies) {
            if (!body->isEnabled()) continue;
            for (PhysicsShape* shape : body->getShapes()) _debugDraw->drawShape(*shape);
        }
    if (_debugDrawMask & DEBUGDRAW_JOINT)
        for (PhysicsJoint* joint : _joints) _debugDraw->drawJoint(*joint);
    _debugDraw->end();
}

// Bodies

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (body == nullptr || body->getWorld() == this) return;
    if (body->getWorld()) body->removeFromWorld();
    addBodyOrDelete(body);
    _bodies.pushBack(body);
    body->setWorld(this);
}

void PhysicsWorld::addBodyOrDelete(PhysicsBody* body) {
    // A body waiting for removal is still in the space, so dropping the request is enough; adding
    // it again would enter it twice.
    if (_delayRemoveBodies.contains(body)) {
        _delayRemoveBodies.eraseObject(body);
        return;
    }
    if (_info->isLocked()) {
        if (!_delayAddBodies.contains(body)) {
            _delayAddBodies.pushBack(body);
            _delayDirty = true;
        }
    } else {
        doAddBody(body);
    }
}

// Gravity is left out by the body's own velocity function (PhysicsBody::setGravityEnable) rather
// than by an opposing force: the same velocities, and the body's force stays what was applied.
void PhysicsWorld::doAddBody(PhysicsBody* body) {
    // A disabled body stays out of the space but is still registered, so getBody finds it.
    if (!body->isEnabled()) return;
    // The library wants a shape's body in the space before the shape, static bodies included.
    _info->addBody(*body->getInfo());
    for (PhysicsShape* shape : body->getShapes()) addShape(shape);
    // Joints of this world that waited for this body come back once both bodies are in.
    for (PhysicsJoint* joint : body->getJoints())
        if (joint->getWorld() == this) doAddJoint(joint);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (body == nullptr || body->getWorld() != this) return;
    // A copy, so that detaching and deleting joints cannot disturb the loop.
    const std::vector<PhysicsJoint*> joints = body->getJoints();
    for (PhysicsJoint* joint : joints) {
        // Only unregisters the joint; whether it can be deleted now or must wait is settled below,
        // once the other body has let go of it.
        removeJoint(joint, false);
        PhysicsBody* other = joint->getOtherBody(body);
        if (other) other->removeJoint(joint);
        if (contains(_delayRemoveJoints, joint)) {
            // Deleted once its removal is applied; it must no longer name the bodies by then.
            joint->setDestroyMark(true);
            joint->clearBody(body);
            joint->clearBody(other);
        } else {
            delete joint;
        }
    }
    // Must come before the body's removal: doRemoveBody walks the body's joints, and those may
    // already be deleted.
    body->clearJoints();
    removeBodyOrDelete(body);
    // Holds the body while the world lets go of it. The release below may free it, so it must not
    // be touched after that.
    body->retain();
    body->setWorld(nullptr);
    _bodies.eraseObject(body);
    body->release();
}

void PhysicsWorld::removeBody(int32_t tag) {
    if (PhysicsBody* body = getBody(tag)) removeBody(body);
}

void PhysicsWorld::removeBodyOrDelete(PhysicsBody* body) {
    // A body still waiting to be added never reached the space, so there is nothing to take out.
    // With the mirror check in addBodyOrDelete, this keeps a body from standing in both queues.
    if (_delayAddBodies.contains(body)) {
        _delayAddBodies.eraseObject(body);
        return;
    }
    if (_info->isLocked()) {
        if (!_delayRemoveBodies.contains(body)) {
            _delayRemoveBodies.pushBack(body);
            _delayDirty = true;
        }
    } else {
        doRemoveBody(body);
    }
}

void PhysicsWorld::doRemoveBody(PhysicsBody* body) {
    // A constraint must not stay in the space naming a body that left it (and may be freed).
    for (PhysicsJoint* joint : body->getJoints()) doRemoveJoint(joint);
    for (PhysicsShape* shape : body->getShapes()) removeShape(shape);
    _info->removeBody(*body->getInfo());
}

void PhysicsWorld::removeAllBodies() {
    // Unlike removeBody, this destroys no joints. They stay registered, and doAddBody can bring
    // them back once both their bodies are in the space again.
    for (PhysicsBody* body : _bodies) {
        removeBodyOrDelete(body);
        body->setWorld(nullptr);
    }
    _bodies.clear();
}

void PhysicsWorld::updateBodies() {
    if (_info->isLocked()) return;
    // The queue is copied and emptied before it is applied, so a change queued meanwhile lands in
    // the fresh queue and not in the running loop.
    const Vector<PhysicsBody*> toAdd = _delayAddBodies;
    _delayAddBodies.clear();
    for (PhysicsBody* body : toAdd) doAddBody(body);
    const Vector<PhysicsBody*> toRemove = _delayRemoveBodies;
    _delayRemoveBodies.clear();
    for (PhysicsBody* body : toRemove) doRemoveBody(body);
}

void PhysicsWorld::addShape(PhysicsShape* shape) {
    if (shape) _info->addShape(*shape->getInfo());
}

void PhysicsWorld::removeShape(PhysicsShape* shape) {
    if (shape) _info->removeShape(*shape->getInfo());
}

// Joints

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (joint == nullptr) return;
    if (joint->getWorld() && joint->getWorld() != this) joint->removeFromWorld();
    addJointOrDelete(joint);
    _joints.push_back(joint);
    joint->setWorld(this);
}

void PhysicsWorld::addJointOrDelete(PhysicsJoint* joint) {
    // The joint's constraint has not left the space yet, so cancelling the removal is all that is
    // needed.
    if (eraseFirst(_delayRemoveJoints, joint)) return;
    if (_info->isLocked()) {
        if (!contains(_delayAddJoints, joint)) {
            _delayAddJoints.push_back(joint);
            _delayDirty = true;
        }
    } else {
        doAddJoint(joint);
    }
}

bool PhysicsWorld::isBodyInSpace(PhysicsBody* body) const {
    return body && _info->containsBody(*body->getInfo());
}

void PhysicsWorld::doAddJoint(PhysicsJoint* joint) {
    if (joint == nullptr || joint->getInfo() == nullptr) return;
    // A joint enters the space only with both its bodies: one that lost a body, or whose body is
    // elsewhere, waits.
    if (!isBodyInSpace(joint->getBodyA()) || !isBodyInSpace(joint->getBodyB())) return;
    _info->addJoint(*joint->getInfo());
}

void PhysicsWorld::doRemoveJoint(PhysicsJoint* joint) {
    _info->removeJoint(*joint->getInfo());
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (joint == nullptr || joint->getWorld() != this) return;
    // Must run before destroyJoint, which looks in the removal queue to choose between marking and
    // deleting.
    removeJointOrDelete(joint);
    _joints.remove(joint);
    joint->setWorld(nullptr);
    if (destroy) destroyJoint(joint);
}

void PhysicsWorld::destroyJoint(PhysicsJoint* joint) {
    // The bodies drop the joint while it still names them; clearBody then wipes those pointers.
    if (PhysicsBody* a = joint->getBodyA()) a->removeJoint(joint);
    if (PhysicsBody* b = joint->getBodyB()) b->removeJoint(joint);
    joint->clearBody(joint->getBodyA());
    joint->clearBody(joint->getBodyB());
    // A queued joint still has its constraint in the space, so it is only marked and updateJoints
    // deletes it later. The search runs from the back, where a removal just queued sits.
    if (std::find(_delayRemoveJoints.rbegin(), _delayRemoveJoints.rend(), joint) != _delayRemoveJoints.rend())
        joint->setDestroyMark(true);
    else
        delete joint;
}

void PhysicsWorld::removeJointOrDelete(PhysicsJoint* joint) {
    // A joint whose addition still waits never enters the space; destroyJoint then finds it in no
    // queue and deletes it at once.
    if (eraseFirst(_delayAddJoints, joint)) return;
    if (_info->isLocked()) {
        if (!contains(_delayRemoveJoints, joint)) {
            _delayRemoveJoints.push_back(joint);
            _delayDirty = true;
        }
    } else {
        doRemoveJoint(joint);
    }
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    const std::list<PhysicsJoint*> joints = _joints;
    _joints.clear();
    for (PhysicsJoint* joint : joints) {
        removeJointOrDelete(joint);
        joint->setWorld(nullptr);
        if (destroy) destroyJoint(joint);
    }
}

void PhysicsWorld::updateJoints() {
    if (_info->isLocked()) return;
    const std::vector<PhysicsJoint*> toAdd = std::move(_delayAddJoints);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _delayAddJoints.clear();
    for (PhysicsJoint* joint : toAdd) doAddJoint(joint);
    const std::vector<PhysicsJoint*> toRemove = std::move(_delayRemoveJoints);
    _delayRemoveJoints.clear();
    for (PhysicsJoint* joint : toRemove) {
        doRemoveJoint(joint);
        // Deleted only after its constraint has left the space, which would otherwise refer to
        // freed memory.
        if (joint->isDestroyMarked()) delete joint;
    }
}

} // namespace kite
