/*
 * Builds joints by pairing a new Chipmunk constraint with an engine object that both bodies list.
 * Each creator checks the bodies, makes the constraint on their library bodies and hands it to
 * PhysicsJointMaker, whose info then owns it. Destruction undoes this in order: out of the world,
 * out of the bodies' lists, then the info frees the constraint. A body that goes first is taken
 * out through clearBody, so either body pointer may be null later on.
 */
#include "physics/PhysicsJoint.h"

#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace kite {

namespace {

cpBody* libraryBody(PhysicsBody* body) {
    return body->getInfo()->getBody();
}

bool canJoin(PhysicsBody* a, PhysicsBody* b) {
    // Each creator must check this first, because libraryBody and the constructor both dereference
    // the bodies.
    return a && b && a != b;
}

} // namespace

// The constructor is protected: the creators reach it through this subclass.
struct PhysicsJointMaker : PhysicsJoint {
    PhysicsJointMaker(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) : PhysicsJoint(a, b) {
        // The base constructor has already made _info, which frees the constraint from here on.
        _info->add(constraint);
    }
};

PhysicsJoint* PhysicsJoint::createPin(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                      const Vec2& anchorB) {
    if (!canJoin(a, b)) return nullptr;
    // Chipmunk measures the pin's length now, so the bodies must already be in place. Anchors 50
    // apart are held at 50 even if a body is moved to 80 afterwards.
    return new PhysicsJointMaker(
        a, b,
        cpPinJointNew(libraryBody(a), libraryBody(b), chipmunk::toCp(anchorA), chipmunk::toCp(anchorB)));
}

PhysicsJoint* PhysicsJoint::createSlide(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                        const Vec2& anchorB, float min, float max) {
    if (!canJoin(a, b)) return nullptr;
    // With min 0 and max 100 the joint acts like a rope: it does nothing until the anchors are 100
    // apart.
    return new PhysicsJointMaker(a, b,
                                 cpSlideJointNew(libraryBody(a), libraryBody(b), chipmunk::toCp(anchorA),
                                                 chipmunk::toCp(anchorB), min, max));
}

PhysicsJoint* PhysicsJoint::createPivot(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                        const Vec2& anchorB) {
    if (!canJoin(a, b)) return nullptr;
    // This variant takes one anchor per body. If they do not coincide at the start, the solver
    // pulls them together.
    return new PhysicsJointMaker(
        a, b,
        cpPivotJointNew2(libraryBody(a), libraryBody(b), chipmunk::toCp(anchorA), chipmunk::toCp(anchorB)));
}

PhysicsJoint* PhysicsJoint::createGroove(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                         const Vec2& grooveB, const Vec2& anchorB) {
    if (!canJoin(a, b)) return nullptr;
    return new PhysicsJointMaker(a, b,
                                 cpGrooveJointNew(libraryBody(a), libraryBody(b), chipmunk::toCp(grooveA),
                                                  chipmunk::toCp(grooveB), chipmunk::toCp(anchorB)));
}

PhysicsJoint* PhysicsJoint::createSpring(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                         const Vec2& anchorB, float restLength, float stiffness,
                                         float damping) {
    if (!canJoin(a, b)) return nullptr;
    // Apart from damping, the force is stiffness times the distance from the rest length: rest 50,
    // stiffness 10 and a distance of 60 pull with 100.
    return new PhysicsJointMaker(a, b,
                                 cpDampedSpringNew(libraryBody(a), libraryBody(b), chipmunk::toCp(anchorA),
                                                   chipmunk::toCp(anchorB), restLength, stiffness, damping));
}

PhysicsJoint::PhysicsJoint(PhysicsBody* a, PhysicsBody* b)
    : _bodyA(a), _bodyB(b), _info(std::make_unique<PhysicsJointInfo>(this)) {
    // At this point the info holds no constraint yet; the subclass adds it after both bodies have
    // listed the joint.
    a->addJoint(this);
    b->addJoint(this);
}

PhysicsJoint::~PhysicsJoint() {
    // This comes first, while _info still holds the constraints the world has to take out of its
    // space.
    removeFromWorld();
    if (_bodyA) _bodyA->removeJoint(this);
    if (_bodyB) _bodyB->removeJoint(this);
}

void PhysicsJoint::clearBody(const PhysicsBody* body) {
    // The joint's destructor skips a side that is null, so it does not touch a body that has gone.
    if (_bodyA == body) _bodyA = nullptr;
    if (_bodyB == body) _bodyB = nullptr;
}

void PhysicsJoint::removeFromWorld() {
    // False asks the world not to delete the joint, which the destructor relies on when it calls
    // this. The _world pointer is left for the world to change through setWorld.
    if (_world) _world->removeJoint(this, false);
}

} // namespace kite
