// The world's collision handlers and contact rules.
#include "physics/PhysicsWorld.h"

#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"

#include <algorithm>

namespace kite {

namespace {

// Null for a library shape that has no record, which begin passes on to PhysicsContact::construct.
PhysicsShape* ownerOf(const cpShape* shape) {
    PhysicsShapeInfo* info = PhysicsShapeInfo::find(shape);
    return info ? info->getShape() : nullptr;
}

// Yields the contact that begin stored in the arbiter, or null where begin made none; the later
// handlers test for that.
PhysicsContact* contactOf(cpArbiter* arbiter) {
    return static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
}

} // namespace

int physicsWorldBegin(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    // Two segments, or two infinite masses: no contact at all, as the older line had it.
    if (chipmunk::arbiterOldLineSkips(arbiter)) return 0;
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    chipmunk::arbiterGetShapes(arbiter, &a, &b);
    PhysicsContact* contact = PhysicsContact::construct(ownerOf(a), ownerOf(b));
    // Library shapes of no physics shape collide as the library decides.
    if (contact == nullptr) return 1;
    // The arbiter carries the contact from here on, so pre-solve, post-solve and separate work on
    // the same object. Separate ends its life.
    cpArbiterSetUserData(arbiter, contact);
    contact->setContactInfo(arbiter);
    return static_cast<PhysicsWorld*>(data)->collisionBeginCallback(*contact);
}

int physicsWorldPreSolve(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    PhysicsContact* contact = contactOf(arbiter);
    if (contact == nullptr) return 1;
    return static_cast<PhysicsWorld*>(data)->collisionPreSolveCallback(*contact);
}

void physicsWorldPostSolve(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    if (PhysicsContact* contact = contactOf(arbiter))
        static_cast<PhysicsWorld*>(data)->collisionPostSolveCallback(*contact);
}

void physicsWorldSeparate(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    PhysicsContact* contact = contactOf(arbiter);
    if (contact == nullptr) return;
    // Listeners hear of the separation while the contact still exists. It is deleted right after,
    // so they must not keep a pointer to it.
    static_cast<PhysicsWorld*>(data)->collisionSeparateCallback(*contact);
    cpArbiterSetUserData(arbiter, nullptr);
    delete contact;
}

void PhysicsWorld::dispatch(PhysicsContact& contact, int code) {
    contact.setEventCode(static_cast<PhysicsContact::EventCode>(code));
    contact.setWorld(this);
    // Separation marks the end of touching, so no contact data is generated for it.
    if (code != static_cast<int>(PhysicsContact::EventCode::SEPARATE)) contact.generateContactData();
    // Without a scene or dispatcher the event goes nowhere, and the begin and pre-solve results
    // come from the contact as it stands.
    EventDispatcher* dispatcher = _scene ? _scene->getEventDispatcher() : nullptr;
    if (dispatcher) dispatcher->dispatchEvent(&contact);
}

// Settles two separate questions: whether listeners hear of the pair and whether the shapes
// collide. A pair can collide silently, or be reported and still pass through.
int PhysicsWorld::collisionBeginCallback(PhysicsContact& contact) {
    PhysicsShape* shapeA = contact.getShapeA();
    PhysicsShape* shapeB = contact.getShapeB();
    PhysicsBody* bodyA = shapeA->getBody();
    PhysicsBody* bodyB = shapeB->getBody();

    // Bodies held together by a registered joint without collisions never touch.
    if (bodyA) {
        const std::vector<PhysicsJoint*> joints = bodyA->getJoints();
        for (PhysicsJoint* joint : joints) {
            // A joint counts only while it is in this world's list, so one already unregistered no
            // longer keeps its bodies apart.
            if (joint->isCollisionEnabled() ||
                std::find(_joints.begin(), _joints.end(), joint) == _joints.end())
                continue;
            PhysicsBody* other = joint->getBodyA() == bodyA ? joint->getBodyB() : joint->getBodyA();
            if (other == bodyB) {
                // The flag stays with the contact, so the later events of this pair are silent
                // too.
                contact.setNotificationEnable(false);
                return 0;
            }
        }
    }

    // Both directions must match. If A has category 1 and test mask 2, and B has category 2 and
    // test mask 0, then 1 & 0 is 0 and the pair is silent, although A tests for B.
    if ((shapeA->getCategoryBitmask() & shapeB->getContactTestBitmask()) == 0 ||
        (shapeA->getContactTestBitmask() & shapeB->getCategoryBitmask()) == 0)
        contact.setNotificationEnable(false);

    bool collide;
    // A shared non-zero group overrides the masks: 3 and 3 collide, -3 and -3 do not. Groups 2 and
    // 3, or 0 and 0, fall through to the masks, where each shape must accept the other's category.
    if (shapeA->getGroup() != 0 && shapeA->getGroup() == shapeB->getGroup())
        collide = shapeA->getGroup() > 0;
    else
        collide = (shapeA->getCategoryBitmask() & shapeB->getCollisionBitmask()) != 0 &&
                  (shapeB->getCategoryBitmask() & shapeA->getCollisionBitmask()) != 0;

    if (contact.isNotificationEnabled())
        dispatch(contact, static_cast<int>(PhysicsContact::EventCode::BEGIN));
    // Listeners cannot turn a refused pair into a colliding one: it gives 0 whatever they did. For
    // an accepted pair the contact's own result decides.
    return collide ? contact.resetResult() : 0;
}

// A contact nobody hears of still collides as begin decided: ignoring its arbiter here would let
// the shapes pass through each other.
int PhysicsWorld::collisionPreSolveCallback(PhysicsContact& contact) {
    if (!contact.isNotificationEnabled()) return 1;
    dispatch(contact, static_cast<int>(PhysicsContact::EventCode::PRESOLVE));
    return contact.resetResult();
}

void PhysicsWorld::collisionPostSolveCallback(PhysicsContact& contact) {
    // Nothing is returned, as the collision is already solved and listeners can only observe it.
    if (contact.isNotificationEnabled())
        dispatch(contact, static_cast<int>(PhysicsContact::EventCode::POSTSOLVE));
}

void PhysicsWorld::collisionSeparateCallback(PhysicsContact& contact) {
    // Depends on the notification flag alone, so a pair that the masks kept from colliding still
    // reports its parting.
    if (contact.isNotificationEnabled())
        dispatch(contact, static_cast<int>(PhysicsContact::EventCode::SEPARATE));
}

} // namespace kite
