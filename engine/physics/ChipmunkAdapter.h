#pragma once

// The one place where the engine meets the Chipmunk library. The engine and its bindings were
// written against the older Chipmunk line (public struct fields, group and layer bits, one
// default collision handler set with four functions); this adapter gives those operations over
// the installed library, whose structs are opaque and whose accessors were renamed. Names are
// the old library names without the "cp" prefix, in lower camel case.

#include "math/Vec2.h"

#include <chipmunk/chipmunk.h>

namespace kite::chipmunk {

inline cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}

// Shape kinds, numbered as the library numbers them.
enum class ShapeKind : int { CIRCLE = 0, SEGMENT = 1, POLYGON = 2, OTHER = 3 };
// Constraint kinds the engine draws or binds.
enum class ConstraintKind : int {
    PIN,
    SLIDE,
    PIVOT,
    GROOVE,
    DAMPED_SPRING,
    DAMPED_ROTARY_SPRING,
    ROTARY_LIMIT,
    RATCHET,
    GEAR,
    SIMPLE_MOTOR,
    OTHER
};

// Collision handler functions with the old integer results (non-zero: go on colliding).
using BeginFunc = int (*)(cpArbiter* arbiter, cpSpace* space, void* data);
using PreSolveFunc = int (*)(cpArbiter* arbiter, cpSpace* space, void* data);
using PostSolveFunc = void (*)(cpArbiter* arbiter, cpSpace* space, void* data);
using SeparateFunc = void (*)(cpArbiter* arbiter, cpSpace* space, void* data);

// Space

// Installs the handler for every pair of collision types that has no handler of its own; null
// functions keep the library's defaults.
void spaceSetDefaultCollisionHandler(cpSpace* space, BeginFunc begin, PreSolveFunc preSolve,
                                     PostSolveFunc postSolve, SeparateFunc separate, void* data);
// The handler of one pair of collision types.
void spaceAddCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b, BeginFunc begin,
                              PreSolveFunc preSolve, PostSolveFunc postSolve, SeparateFunc separate,
                              void* data);
bool spaceIsLocked(cpSpace* space);
// Takes every shape, constraint and body out of the space (separate handlers run for the
// contacts under way), then frees it.
void spaceRemoveAllAndFree(cpSpace* space);

// Bodies

cpVect bodyGetPos(const cpBody* body);
void bodySetPos(cpBody* body, cpVect position);
cpVect bodyGetVel(const cpBody* body);
void bodySetVel(cpBody* body, cpVect velocity);
cpFloat bodyGetAngVel(const cpBody* body);
void bodySetAngVel(cpBody* body, cpFloat angularVelocity);
cpFloat bodyGetAngle(const cpBody* body);
void bodySetAngle(cpBody* body, cpFloat angle);
// The unit vector (cos angle, sin angle).
cpVect bodyGetRot(const cpBody* body);
cpFloat bodyGetMass(const cpBody* body);
// Not in any space.
bool bodyIsRogue(const cpBody* body);
bool bodyIsSleeping(const cpBody* body);
bool bodyIsStatic(const cpBody* body);
// Seconds the body has been below the space's idle speed.
cpFloat bodyGetIdleTime(const cpBody* body);
// A force at the centre of gravity, in world coordinates; cleared after each step.
void bodyApplyForce(cpBody* body, cpVect force);
// With false the body's velocity integrates without the space's gravity (damping still applies);
// true restores the library's own integration.
void bodySetGravityEnabled(cpBody* body, bool enabled);
// A body-relative point (an anchor, a groove end) in world coordinates.
cpVect bodyLocal2World(const cpBody* body, cpVect point);

// Shapes

ShapeKind shapeGetKind(const cpShape* shape);
// Old group and layer filtering: shapes of one non-zero group never collide; shapes collide only
// when their layers share a bit.
void shapeSetGroup(cpShape* shape, cpGroup group);
cpGroup shapeGetGroup(const cpShape* shape);
void shapeSetLayers(cpShape* shape, cpBitmask layers);
cpBitmask shapeGetLayers(const cpShape* shape);
// The circle's centre in world coordinates, as the last step computed it.
cpVect circleShapeGetWorldCenter(const cpShape* shape);
// The segment's end points in world coordinates.
cpVect segmentShapeGetWorldA(const cpShape* shape);
cpVect segmentShapeGetWorldB(const cpShape* shape);
int polyShapeGetNumVerts(const cpShape* shape);
// The vertex in world coordinates.
cpVect polyShapeGetWorldVert(const cpShape* shape, int index);

// Constraints

ConstraintKind constraintGetKind(const cpConstraint* constraint);
// Anchor 1 on body A and anchor 2 on body B of pin, slide, pivot and damped-spring joints;
// groove joints have only anchor 2. Zero for other kinds.
cpVect constraintGetAnchr1(const cpConstraint* constraint);
cpVect constraintGetAnchr2(const cpConstraint* constraint);
// The groove's ends on body A (groove joints only; zero otherwise).
cpVect grooveJointGetGrooveA(const cpConstraint* constraint);
cpVect grooveJointGetGrooveB(const cpConstraint* constraint);

// Arbiters

// The arbiter's shapes in its own order (swapped when the arbiter reports the pair swapped).
void arbiterGetShapes(const cpArbiter* arbiter, cpShape** a, cpShape** b);

} // namespace kite::chipmunk
