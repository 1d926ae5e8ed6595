/*
 * Ties the lifetime of Chipmunk objects to engine-side records: a body, shape or joint info frees
 * what it was given when it is destroyed, and the world info frees its space. The world info's add
 * and remove methods change only what the space contains, not who owns it, and test for membership
 * first, so repeating a call has no effect. Shape infos also share one map from library shape to
 * info, which add fills, the destructor clears and find reads.
 */
#include "physics/PhysicsInfo.h"

#include "physics/ChipmunkAdapter.h"

#include <unordered_map>

namespace kite {

namespace {

// Every library shape that belongs to a shape info, for the contact handlers.
std::unordered_map<const cpShape*, PhysicsShapeInfo*>& shapeLookup() {
    // Built on the first call, so it exists however early a shape is made. Shapes of all worlds
    // share it.
    static std::unordered_map<const cpShape*, PhysicsShapeInfo*> map = [] {
        std::unordered_map<const cpShape*, PhysicsShapeInfo*> m;
        m.max_load_factor(1.0f);
        return m;
    }();
    return map;
}

} // namespace

PhysicsBodyInfo::~PhysicsBodyInfo() {
    if (cpSpace* space = cpBodyGetSpace(_body); space && !cpSpaceIsLocked(space))
        cpSpaceRemoveBody(space, _body);
    // The adapter is told before the free, while the pointer still names a live body.
    chipmunk::bodyForget(_body);
    cpBodyFree(_body);
}

PhysicsShapeInfo::~PhysicsShapeInfo() {
    for (cpShape* shape : _shapes) {
        // The entry must go with the shape: a later shape could be allocated at the same address,
        // and find would then return this dead info.
        shapeLookup().erase(shape);
        if (cpSpace* space = cpShapeGetSpace(shape); space && !cpSpaceIsLocked(space))
            cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
}

void PhysicsShapeInfo::add(cpShape* shape) {
    _shapes.push_back(shape);
    // A library shape may be given to one info only, since each info frees what it holds.
    shapeLookup()[shape] = this;
}

PhysicsShapeInfo* PhysicsShapeInfo::find(const cpShape* shape) {
    auto it = shapeLookup().find(shape);
    return it == shapeLookup().end() ? nullptr : it->second;
}

PhysicsJointInfo::~PhysicsJointInfo() {
    for (cpConstraint* constraint : _constraints) {
        if (cpSpace* space = cpConstraintGetSpace(constraint); space && !cpSpaceIsLocked(space))
            cpSpaceRemoveConstraint(space, constraint);
        cpConstraintFree(constraint);
    }
}

PhysicsWorldInfo::PhysicsWorldInfo() : _space(chipmunk::spaceNew()) {}

PhysicsWorldInfo::~PhysicsWorldInfo() {
    chipmunk::spaceRemoveAllAndFree(_space);
}

void PhysicsWorldInfo::setGravity(float x, float y) {
    cpSpaceSetGravity(_space, cpv(x, y));
}

void PhysicsWorldInfo::addBody(const PhysicsBodyInfo& body) {
    if (!cpSpaceContainsBody(_space, body.getBody())) cpSpaceAddBody(_space, body.getBody());
}

void PhysicsWorldInfo::removeBody(const PhysicsBodyInfo& body) {
    if (cpSpaceContainsBody(_space, body.getBody())) cpSpaceRemoveBody(_space, body.getBody());
}

bool PhysicsWorldInfo::containsBody(const PhysicsBodyInfo& body) const {
    return cpSpaceContainsBody(_space, body.getBody());
}

// The library aborts on a shape or constraint added twice or removed when absent: both ways
// test first.
void PhysicsWorldInfo::addShape(const PhysicsShapeInfo& shape) {
    // The test is made for each library shape, so a partly added info is completed: with three
    // shapes and one already in the space, two are added.
    for (cpShape* s : shape.getShapes())
        if (!cpSpaceContainsShape(_space, s)) cpSpaceAddShape(_space, s);
}

void PhysicsWorldInfo::removeShape(const PhysicsShapeInfo& shape) {
    for (cpShape* s : shape.getShapes())
        if (cpSpaceContainsShape(_space, s)) cpSpaceRemoveShape(_space, s);
}

void PhysicsWorldInfo::addJoint(const PhysicsJointInfo& joint) {
    // Only the constraints go in; the joined bodies are added separately through addBody.
    for (cpConstraint* c : joint.getConstraints())
        if (!cpSpaceContainsConstraint(_space, c)) cpSpaceAddConstraint(_space, c);
}

void PhysicsWorldInfo::removeJoint(const PhysicsJointInfo& joint) {
    for (cpConstraint* c : joint.getConstraints())
        if (cpSpaceContainsConstraint(_space, c)) cpSpaceRemoveConstraint(_space, c);
}

bool PhysicsWorldInfo::isLocked() const {
    return chipmunk::spaceIsLocked(_space);
}

void PhysicsWorldInfo::step(float dt) {
    // Chipmunk locks the space while it steps, so isLocked is true inside contact callbacks made
    // from here.
    cpSpaceStep(_space, static_cast<cpFloat>(dt));
}

} // namespace kite
