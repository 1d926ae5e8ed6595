#pragma once

// The one place where the engine meets the Chipmunk library. The engine and its bindings were
// written against the older Chipmunk line (public struct fields, group and layer bits, one
// default collision handler set with four functions); this adapter gives those operations over
// the installed library, whose structs are opaque and whose accessors were renamed. Names are
// the old library names without the "cp" prefix, in lower camel case.

#include "math/Vec2.h"

#include <chipmunk/chipmunk.h>

#include <vector>

namespace kite::chipmunk {

inline cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
inline Vec2 toVec2(cpVect v) {
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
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

// A new space; the library's start-up lines (a debug build prints them with the first space)
// never reach standard output.
cpSpace* spaceNew();
// Initialises a space's storage afresh (after cpSpaceDestroy, or a space never initialised).
cpSpace* spaceInit(cpSpace* space);
// Installs the handler for every pair of collision types that has no handler of its own; null
// functions keep the library's defaults. Installing again starts from what the library first gave.
void spaceSetDefaultCollisionHandler(cpSpace* space, BeginFunc begin, PreSolveFunc preSolve,
                                     PostSolveFunc postSolve, SeparateFunc separate, void* data);
// The handler of one pair of collision types, in either order (null functions as above). The
// arbiters of the pair then give their shapes in this call's order (a, b).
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
// In no space as the older line saw it: outside every space, a space's own static body, or in
// a space only for its shapes (bodySetRogue).
bool bodyIsRogue(const cpBody* body);
bool bodyIsSleeping(const cpBody* body);
bool bodyIsStatic(const cpBody* body);
// Seconds the body has been below the space's idle speed.
cpFloat bodyGetIdleTime(const cpBody* body);
// A force at the centre of gravity, in world coordinates; it stays until reset (bodyResetForces).
void bodyApplyForce(cpBody* body, cpVect force);
// With false the body's velocity integrates without the space's gravity (damping still applies).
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

// The older line's operations that the script bindings offer, over the installed library.
// Checks that the installed library would end the process on are the caller's: these functions
// assume valid arguments.

// Restores what the library first gave the pair's handler.
void spaceRemovePairHandler(cpSpace* space, cpCollisionType a, cpCollisionType b);
// Forgets the pair handlers of a space that is about to be freed.
void spaceForgetPairHandlers(cpSpace* space);
// The lock count (non-zero during a step or a query).
unsigned spaceLockCount(const cpSpace* space);
// The older line's contact-graph flag, kept as given.
int spaceGetEnableContactGraph(const cpSpace* space);
void spaceSetEnableContactGraph(cpSpace* space, int enabled);
// The last shape the query meets that contains the point, whose layers meet `layers` and whose
// group differs from a non-zero `group`; sensors are skipped. Null when none.
cpShape* spacePointQueryFirst(cpSpace* space, cpVect point, cpBitmask layers, cpGroup group);
// Wakes the bodies of the shapes touching the shape, while sleeping is on.
void spaceActivateShapesTouchingShape(cpSpace* space, cpShape* shape);
// Stored as given, waking nothing.
void spaceSetGravity(cpSpace* space, cpVect gravity);
void spaceSetIterations(cpSpace* space, int iterations);
void spaceSetDamping(cpSpace* space, cpFloat damping);
// Every member, once each (safe to change the space afterwards).
void spaceMembers(cpSpace* space, std::vector<cpShape*>* shapes, std::vector<cpConstraint*>* constraints,
                  std::vector<cpBody*>* bodies);
// Forgets the side values of a space that is about to be freed.
void spaceForget(cpSpace* space);

// Bodies integrate as the older line did: v = v x damping + (g + f / m) x dt and
// w = w x damping + t / i x dt, clamped to the velocity limits; the force and the torque stay
// until reset or set. A body with an infinite mass is kinematic for the installed library: it
// still falls with the space's gravity, and turns when its moment is finite.
cpBody* bodyNew(cpFloat mass, cpFloat moment);
void bodyInitLike(cpBody* body, cpFloat mass, cpFloat moment);
void bodyInitStatic(cpBody* body);
cpVect bodyGetForce(const cpBody* body);
void bodyResetForces(cpBody* body);
// One integration as a step makes it (the velocity update a script asks for); a result that is
// not a number changes nothing and gives the library's message.
const char* bodyUpdateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt);
// Velocity limits (infinite by default), applied after each velocity integration; setting one
// wakes the body.
cpFloat bodyGetVelLimit(const cpBody* body);
void bodySetVelLimit(cpBody* body, cpFloat limit);
cpFloat bodyGetAngVelLimit(const cpBody* body);
void bodySetAngVelLimit(cpBody* body, cpFloat limit);
// Mass and moment (both above zero, infinity allowed) of a body of any kind: the body wakes, then
// the values are stored. An infinite mass makes a dynamic body kinematic, a finite one makes a
// kinematic body dynamic again; a static body stays static.
void bodySetMass(cpBody* body, cpFloat mass);
void bodySetMoment(cpBody* body, cpFloat moment);
// Wakes the body; a body that is not dynamic resets the idle time of the bodies it touches.
void bodyActivate(cpBody* body);
// A rogue body whose shapes are in a space (the installed library wants the body in the space
// too) is not integrated, never sleeps and keeps the bodies it touches awake.
void bodySetRogue(cpBody* body, bool rogue);
// Puts a body to sleep also while sleeping is off in its space (the caller checks the library's
// conditions: a dynamic body in an unlocked space, a sleeping group or none).
void bodySleepWithGroup(cpBody* body, cpBody* group);
cpVect bodyWorld2Local(const cpBody* body, cpVect point);
cpVect bodyGetVelAtWorldPoint(const cpBody* body, cpVect point);
cpVect bodyGetVelAtLocalPoint(const cpBody* body, cpVect point);
// Forgets the side values of a body that is about to be freed.
void bodyForget(cpBody* body);

// Shapes. Polygons keep the older line's vertices: clockwise, in the order given, the offset
// added; boxes start at the bottom left. A list that is concave or wound the other way is not a
// polygon of the older line: polyShapeNew gives null for it.
cpShape* boxShapeNew(cpBody* body, cpFloat width, cpFloat height);
cpShape* boxShapeNew2(cpBody* body, cpBB box);
bool polyValidate(int count, const cpVect* verts);
cpShape* polyShapeNew(cpBody* body, int count, const cpVect* verts, cpVect offset);
// The vertex of the older line's index (0 to the count less one), in the body's frame.
cpVect polyShapeGetVert(const cpShape* shape, int index);
// The left-hand normal of the segment, perp(normalize(b - a)).
cpVect segmentShapeGetNormal(const cpShape* shape);
// The surface velocity as the older line applied it (the installed library applies it the other
// way round).
cpVect shapeGetSurfaceVelocity(const cpShape* shape);
void shapeSetSurfaceVelocity(cpShape* shape, cpVect velocity);
// Stored as given: friction wakes the body, elasticity does not.
void shapeSetFriction(cpShape* shape, cpFloat friction);
void shapeSetElasticity(cpShape* shape, cpFloat elasticity);
// The sensor flag as given (the library keeps only whether it is non-zero).
int shapeGetSensor(const cpShape* shape);
void shapeSetSensor(cpShape* shape, int sensor);
cpBB shapeUpdate(cpShape* shape, cpVect position, cpVect rotation);
bool shapePointQuery(const cpShape* shape, cpVect point);
void shapeForget(cpShape* shape);

// Arbiters as the older line gave them. Of two shapes of one kind under a handler of two equal
// collision types, the one at the higher address comes first, for the arbiter's whole life; the
// normal, the impulses and the surface velocity follow that order. The count stays the last one
// in a separate caused by a removal.
int arbiterGetCount(const cpArbiter* arbiter);
void arbiterGetShapes(const cpArbiter* arbiter, cpShape** a, cpShape** b);
void arbiterGetBodies(const cpArbiter* arbiter, cpBody** a, cpBody** b);
cpVect arbiterGetNormal(const cpArbiter* arbiter);
// One point between the two surfaces, each surface's point weighted by the other shape's radius
// (the middle when both radii are 0). Index checked by the caller.
cpVect arbiterGetPoint(const cpArbiter* arbiter, int index);
cpFloat arbiterGetDepth(const cpArbiter* arbiter, int index);
// The normal impulses alone, and with friction.
cpVect arbiterTotalImpulse(const cpArbiter* arbiter);
cpVect arbiterTotalImpulseWithFriction(const cpArbiter* arbiter);
cpFloat arbiterTotalKE(const cpArbiter* arbiter);
cpVect arbiterGetSurfaceVelocity(const cpArbiter* arbiter);
void arbiterSetSurfaceVelocity(cpArbiter* arbiter, cpVect velocity);
// Pairs the older line never let collide: two segments, or two bodies of infinite mass. They get
// no callback there.
bool arbiterOldLineSkips(const cpArbiter* arbiter);
// The space's pairs without a handler of their own collide as the older line's did.
void spaceUseOldLinePairs(cpSpace* space);

// Constraints: the setters store as given and wake both bodies.
void constraintActivateBodies(cpConstraint* constraint);
void constraintSetMaxForce(cpConstraint* constraint, cpFloat value);
void constraintSetErrorBias(cpConstraint* constraint, cpFloat value);
void constraintSetMaxBias(cpConstraint* constraint, cpFloat value);

// The library's own checks, for callers that must not let it end the process: each gives the
// library's message of the check that would fail (a few are this adapter's own), or null.
enum class BodyValue { POSITION, VELOCITY, FORCE, ANGLE, ANGULAR_VELOCITY, TORQUE };
// The body as it is (a step can leave it insane: a joint's anchor that is not a number, say).
const char* bodyRefusal(const cpBody* body);
// Setting one value (angles, angular velocities and torques in x).
const char* bodySetRefusal(const cpBody* body, BodyValue which, cpVect value);
// A force or impulse at an offset from the body's position, in world coordinates; a refused one
// changes nothing.
const char* bodyApplyForceAt(cpBody* body, cpVect force, cpVect offset);
const char* bodyApplyImpulseAt(cpBody* body, cpVect impulse, cpVect offset);
const char* bodyUpdatePositionRefusal(const cpBody* body, cpFloat dt);
// The library's sanity check of a body with these velocities.
const char* bodyVelocitiesRefusal(const cpBody* body, cpVect velocity, cpFloat angularVelocity);
// A constraint between two bodies that cannot move along (or turn about) what it holds.
const char* constraintRefusal(const cpConstraint* constraint);
// A step: a finite time step and gravity, sane bodies and solvable constraints.
const char* spaceStepRefusal(cpSpace* space, cpFloat dt);
// The sleeping group a body is in (null: awake, or no body).
const cpBody* bodySleepGroup(const cpBody* body);

// Polygons with the older line's sign (clockwise positive) and no rounding radius.
cpFloat areaForPoly(int count, const cpVect* verts);
cpFloat momentForPoly(cpFloat mass, int count, const cpVect* verts, cpVect offset);
cpFloat momentForSegment(cpFloat mass, cpVect a, cpVect b);

} // namespace kite::chipmunk
