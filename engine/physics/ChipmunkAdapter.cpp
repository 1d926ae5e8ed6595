/*
 * Puts an older style of Chipmunk interface on top of the library's present one. Collision
 * functions go through trampolines: a table shared by all spaces maps each library handler to the
 * caller's functions and data and to what the handler held before, and the handler's userData
 * points at that table entry. An entry lives until its pair is removed or its space is forgotten,
 * and the table has no lock of its own. The body, shape and constraint functions keep no state;
 * they forward to the library or read its structs directly.
 */
#include "physics/ChipmunkAdapter.h"

// The library's struct layouts, for what it offers no accessor for (shape kinds, world-space
// shape geometry, idle time).
#include <chipmunk/chipmunk_structs.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

namespace kite::chipmunk {

namespace {

// What the library gave a handler before the first trampoline went in, and the old-style
// functions the trampolines call.
struct HandlerFunctions {
    // Lets the entries of a space be found without looking into its handlers, which may already be
    // freed.
    cpSpace* space;
    cpCollisionBeginFunc firstBegin;
    cpCollisionPreSolveFunc firstPreSolve;
    cpCollisionPostSolveFunc firstPostSolve;
    cpCollisionSeparateFunc firstSeparate;
    cpDataPointer firstData;
    // Null means the caller left this one out; its trampoline is then not installed, so the
    // trampolines need no null check.
    BeginFunc begin = nullptr;
    PreSolveFunc preSolve = nullptr;
    PostSolveFunc postSolve = nullptr;
    SeparateFunc separate = nullptr;
    // The caller's own pointer, handed to the functions above; the handler's userData is taken by
    // the address of this struct.
    void* data = nullptr;
};

// Handlers keep raw pointers to the mapped values, so the container must not move them: std::map
// leaves the other entries in place on insert and erase, where a vector or a flat map would not.
std::map<cpCollisionHandler*, HandlerFunctions>& handlerTable() {
    static std::map<cpCollisionHandler*, HandlerFunctions> table;
    return table;
}

const HandlerFunctions& functionsOf(void* handlerData) {
    return *static_cast<const HandlerFunctions*>(handlerData);
}

// Comparing with zero passes on exactly 0 or 1; a result such as 256 cut down to one byte would
// read as false.
cpBool beginTrampoline(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    const HandlerFunctions& f = functionsOf(data);
    return f.begin(arbiter, space, f.data) != 0;
}

cpBool preSolveTrampoline(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    const HandlerFunctions& f = functionsOf(data);
    return f.preSolve(arbiter, space, f.data) != 0;
}

void postSolveTrampoline(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    const HandlerFunctions& f = functionsOf(data);
    f.postSolve(arbiter, space, f.data);
}

void separateTrampoline(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    const HandlerFunctions& f = functionsOf(data);
    f.separate(arbiter, space, f.data);
}

// Functions and userData go back together, so no trampoline stays behind with a pointer to an
// entry that is about to be erased.
void restore(cpCollisionHandler* handler, const HandlerFunctions& f) {
    handler->beginFunc = f.firstBegin;
    handler->preSolveFunc = f.firstPreSolve;
    handler->postSolveFunc = f.firstPostSolve;
    handler->separateFunc = f.firstSeparate;
    handler->userData = f.firstData;
}

// Installs again from what the library first gave: a function left out keeps the library's.
void install(cpCollisionHandler* handler, cpSpace* space, BeginFunc begin, PreSolveFunc preSolve,
             PostSolveFunc postSolve, SeparateFunc separate, void* data) {
    // An existing entry is left alone, so the library's functions are saved once, before any
    // trampoline is in the handler. Saving them on each call would record our own trampolines as
    // the library's.
    auto [entry, added] = handlerTable().try_emplace(handler);
    HandlerFunctions& f = entry->second;
    if (added)
        f = HandlerFunctions{space,
                             handler->beginFunc,
                             handler->preSolveFunc,
                             handler->postSolveFunc,
                             handler->separateFunc,
                             handler->userData};
    // Needed on a repeated install: if the first call gave begin and the second gives only
    // separate, beginFunc would otherwise still be the trampoline and would call a null begin.
    restore(handler, f);
    f.begin = begin;
    f.preSolve = preSolve;
    f.postSolve = postSolve;
    f.separate = separate;
    f.data = data;
    handler->userData = &f;
    if (begin) handler->beginFunc = beginTrampoline;
    if (preSolve) handler->preSolveFunc = preSolveTrampoline;
    if (postSolve) handler->postSolveFunc = postSolveTrampoline;
    if (separate) handler->separateFunc = separateTrampoline;
}

// Appends to a vector behind an untyped pointer. The iterations below wrap it in lambdas without
// captures, which convert to the plain function pointers the library takes.
template <typename T>
void collect(void* object, void* list) {
    static_cast<std::vector<T*>*>(list)->push_back(static_cast<T*>(object));
}

} // namespace

// Space

void spaceSetDefaultCollisionHandler(cpSpace* space, BeginFunc begin, PreSolveFunc preSolve,
                                     PostSolveFunc postSolve, SeparateFunc separate, void* data) {
    // The library returns the same default handler for a space each time, so a second call
    // replaces the functions of the first.
    install(cpSpaceAddDefaultCollisionHandler(space), space, begin, preSolve, postSolve, separate, data);
}

void spaceAddCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b, BeginFunc begin,
                              PreSolveFunc preSolve, PostSolveFunc postSolve, SeparateFunc separate,
                              void* data) {
    // For example, a pair first registered as (1, 2) and now as (2, 1) gives back the first
    // handler; after the two copies typeA is 2 and typeB is 1, so callbacks get the shape of type
    // 2 first.
    cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, a, b);
    // The library finds a pair's handler in either order and keeps the order of its first
    // registration; the arbiters order their shapes by it. The pair's hash and equality do not
    // depend on the order, so the handler takes this call's order in place (the fields are
    // read-only in the header only).
    std::memcpy(reinterpret_cast<unsigned char*>(handler) + offsetof(cpCollisionHandler, typeA), &a,
                sizeof a);
    std::memcpy(reinterpret_cast<unsigned char*>(handler) + offsetof(cpCollisionHandler, typeB), &b,
                sizeof b);
    install(handler, space, begin, preSolve, postSolve, separate, data);
}

bool spaceIsLocked(cpSpace* space) {
    return cpSpaceIsLocked(space);
}

// Detaches everything, then frees the space alone: the shapes, constraints and bodies are not
// freed here and remain their owner's to free. Not for use inside a collision callback, since the
// library forbids removal while the space is locked.
void spaceRemoveAllAndFree(cpSpace* space) {
    // Collected first and removed afterwards, because the space is locked during its own
    // iteration. Shapes and constraints go before the bodies they are attached to.
    std::vector<cpShape*> shapes;
    cpSpaceEachShape(
        space, [](cpShape* shape, void* list) { collect<cpShape>(shape, list); }, &shapes);
    for (cpShape* shape : shapes) cpSpaceRemoveShape(space, shape);
    std::vector<cpConstraint*> constraints;
    cpSpaceEachConstraint(
        space, [](cpConstraint* constraint, void* list) { collect<cpConstraint>(constraint, list); },
        &constraints);
    for (cpConstraint* constraint : constraints) cpSpaceRemoveConstraint(space, constraint);
    std::vector<cpBody*> bodies;
    cpSpaceEachBody(
        space, [](cpBody* body, void* list) { collect<cpBody>(body, list); }, &bodies);
    for (cpBody* body : bodies) cpSpaceRemoveBody(space, body);
    cpSpaceFree(space);
    // Works after the free because it only compares the saved space pointer and follows neither it
    // nor the handler keys.
    spaceForgetPairHandlers(space);
}

// Undoes spaceAddCollisionHandler for a pair given in either order. The library keeps the handler,
// back with its first functions; a later install saves them afresh.
void spaceRemovePairHandler(cpSpace* space, cpCollisionType a, cpCollisionType b) {
    // The adding call doubles as the lookup: it returns the pair's handler, or makes one if there
    // is none. A handler without a table entry has no trampolines, so nothing needs restoring.
    cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, a, b);
    auto entry = handlerTable().find(handler);
    if (entry == handlerTable().end()) return;
    restore(handler, entry->second);
    handlerTable().erase(entry);
}

// Must run once a space is gone: a new handler allocated at an old address would otherwise be
// taken for a known one, and get the saved functions and space of the dead one.
void spaceForgetPairHandlers(cpSpace* space) {
    auto& table = handlerTable();
    for (auto it = table.begin(); it != table.end();)
        it = it->second.space == space ? table.erase(it) : std::next(it);
}

// Bodies

cpVect bodyGetPos(const cpBody* body) {
    return cpBodyGetPosition(body);
}

void bodySetPos(cpBody* body, cpVect position) {
    cpBodySetPosition(body, position);
}

cpVect bodyGetVel(const cpBody* body) {
    return cpBodyGetVelocity(body);
}

void bodySetVel(cpBody* body, cpVect velocity) {
    cpBodySetVelocity(body, velocity);
}

cpFloat bodyGetAngVel(const cpBody* body) {
    return cpBodyGetAngularVelocity(body);
}

void bodySetAngVel(cpBody* body, cpFloat angularVelocity) {
    cpBodySetAngularVelocity(body, angularVelocity);
}

cpFloat bodyGetAngle(const cpBody* body) {
    return cpBodyGetAngle(body);
}

void bodySetAngle(cpBody* body, cpFloat angle) {
    cpBodySetAngle(body, angle);
}

// The rotation as a unit vector, (cos, sin) of the angle: angle 0 gives (1, 0).
cpVect bodyGetRot(const cpBody* body) {
    return cpBodyGetRotation(body);
}

cpFloat bodyGetMass(const cpBody* body) {
    return cpBodyGetMass(body);
}

bool bodyIsSleeping(const cpBody* body) {
    return cpBodyIsSleeping(body);
}

bool bodyIsStatic(const cpBody* body) {
    // The cast only satisfies the library's non-const parameter; the call reads the type. A
    // kinematic body counts as not static.
    return cpBodyGetType(const_cast<cpBody*>(body)) == CP_BODY_TYPE_STATIC;
}

// A static body gives infinity, which is how the library marks one.
cpFloat bodyGetIdleTime(const cpBody* body) {
    return body->sleeping.idleTime;
}

// The centre of gravity is stored in body coordinates and the force is applied at a world point,
// hence the conversion. Acting through that centre, the force adds no torque.
void bodyApplyForce(cpBody* body, cpVect force) {
    cpBodyApplyForceAtWorldPoint(body, force, cpBodyLocalToWorld(body, cpBodyGetCenterOfGravity(body)));
}

cpVect bodyLocal2World(const cpBody* body, cpVect point) {
    return cpBodyLocalToWorld(body, point);
}

// Shapes

ShapeKind shapeGetKind(const cpShape* shape) {
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE:
        return ShapeKind::CIRCLE;
    case CP_SEGMENT_SHAPE:
        return ShapeKind::SEGMENT;
    case CP_POLY_SHAPE:
        return ShapeKind::POLYGON;
    default:
        return ShapeKind::OTHER;
    }
}

// Reads the whole filter, changes one field and writes it back, so that categories and mask
// survive.
void shapeSetGroup(cpShape* shape, cpGroup group) {
    cpShapeFilter filter = cpShapeGetFilter(shape);
    filter.group = group;
    cpShapeSetFilter(shape, filter);
}

cpGroup shapeGetGroup(const cpShape* shape) {
    return cpShapeGetFilter(shape).group;
}

// With categories and mask equal, the library's two-way test comes down to one shared bit: layers
// 3 and 6 share bit 2 and can collide, 1 and 2 cannot.
void shapeSetLayers(cpShape* shape, cpBitmask layers) {
    cpShapeFilter filter = cpShapeGetFilter(shape);
    filter.categories = layers;
    filter.mask = layers;
    cpShapeSetFilter(shape, filter);
}

cpBitmask shapeGetLayers(const cpShape* shape) {
    return cpShapeGetFilter(shape).categories;
}

// Circles only. The centre is the one cached at the shape's last update, so moving the body does
// not show here until the space steps or the shape is reindexed.
cpVect circleShapeGetWorldCenter(const cpShape* shape) {
    return reinterpret_cast<const cpCircleShape*>(shape)->tc;
}

cpVect segmentShapeGetWorldA(const cpShape* shape) {
    return reinterpret_cast<const cpSegmentShape*>(shape)->ta;
}

cpVect segmentShapeGetWorldB(const cpShape* shape) {
    return reinterpret_cast<const cpSegmentShape*>(shape)->tb;
}

int polyShapeGetNumVerts(const cpShape* shape) {
    return cpPolyShapeGetCount(shape);
}

// The index must be below polyShapeGetNumVerts and is not checked. The array holds the world-space
// planes first and the body-space ones after them, so an index past the count would read the wrong
// set.
cpVect polyShapeGetWorldVert(const cpShape* shape, int index) {
    return reinterpret_cast<const cpPolyShape*>(shape)->planes[index].v0;
}

// Constraints

ConstraintKind constraintGetKind(const cpConstraint* constraint) {
    if (cpConstraintIsPinJoint(constraint)) return ConstraintKind::PIN;
    if (cpConstraintIsSlideJoint(constraint)) return ConstraintKind::SLIDE;
    if (cpConstraintIsPivotJoint(constraint)) return ConstraintKind::PIVOT;
    if (cpConstraintIsGrooveJoint(constraint)) return ConstraintKind::GROOVE;
    if (cpConstraintIsDampedSpring(constraint)) return ConstraintKind::DAMPED_SPRING;
    if (cpConstraintIsDampedRotarySpring(constraint)) return ConstraintKind::DAMPED_ROTARY_SPRING;
    if (cpConstraintIsRotaryLimitJoint(constraint)) return ConstraintKind::ROTARY_LIMIT;
    if (cpConstraintIsRatchetJoint(constraint)) return ConstraintKind::RATCHET;
    if (cpConstraintIsGearJoint(constraint)) return ConstraintKind::GEAR;
    if (cpConstraintIsSimpleMotor(constraint)) return ConstraintKind::SIMPLE_MOTOR;
    return ConstraintKind::OTHER;
}

// In coordinates of the first body. A groove joint has a segment there instead of a point, so it
// falls to the default with the kinds that have no anchors; zero is also a valid anchor, so only
// the kind tells the two apart.
cpVect constraintGetAnchr1(const cpConstraint* constraint) {
    switch (constraintGetKind(constraint)) {
    case ConstraintKind::PIN:
        return cpPinJointGetAnchorA(constraint);
    case ConstraintKind::SLIDE:
        return cpSlideJointGetAnchorA(constraint);
    case ConstraintKind::PIVOT:
        return cpPivotJointGetAnchorA(constraint);
    case ConstraintKind::DAMPED_SPRING:
        return cpDampedSpringGetAnchorA(constraint);
    default:
        return cpvzero;
    }
}

// Unlike the first anchor this covers groove joints, whose second body has a point that slides
// along the groove.
cpVect constraintGetAnchr2(const cpConstraint* constraint) {
    switch (constraintGetKind(constraint)) {
    case ConstraintKind::PIN:
        return cpPinJointGetAnchorB(constraint);
    case ConstraintKind::SLIDE:
        return cpSlideJointGetAnchorB(constraint);
    case ConstraintKind::PIVOT:
        return cpPivotJointGetAnchorB(constraint);
    case ConstraintKind::GROOVE:
        return cpGrooveJointGetAnchorB(constraint);
    case ConstraintKind::DAMPED_SPRING:
        return cpDampedSpringGetAnchorB(constraint);
    default:
        return cpvzero;
    }
}

// The kind is tested first because the library's getter asserts on any other constraint.
cpVect grooveJointGetGrooveA(const cpConstraint* constraint) {
    return cpConstraintIsGrooveJoint(constraint) ? cpGrooveJointGetGrooveA(constraint) : cpvzero;
}

cpVect grooveJointGetGrooveB(const cpConstraint* constraint) {
    return cpConstraintIsGrooveJoint(constraint) ? cpGrooveJointGetGrooveB(constraint) : cpvzero;
}

} // namespace kite::chipmunk
