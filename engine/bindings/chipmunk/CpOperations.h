/*
 * Wraps the physics library's calls in captureless lambdas whose parameter types say what a call
 * takes and whose results say whether it can be refused. A Status holds a message or nothing, and
 * a Refusable pairs a value with a message, where null means the call went through. Checks stand
 * before the library call, so a refusal leaves the object as it was. New objects pass through the
 * adopt functions, which enter them in the registry and count them as users of their bodies. The
 * destroy and free operations lead back there through destroyNow and freeNow, so object lifetimes
 * are decided in one place.
 */
#pragma once

#include "bindings/chipmunk/CpHandlers.h"
#include "bindings/chipmunk/CpMembership.h"
#include "bindings/chipmunk/CpModule.h"

#include <type_traits>

// The operations behind the "cp" functions and the cp class methods, each written once and
// named once, by a row of a member list (members/<Class>.inc) or of the function table. Checks the library
// would end the process on give refusals (a message) instead.
namespace kite::cpbind::ops {

using bind::Fn;
using CK = cp::ConstraintKind;
using SK = cp::ShapeKind;
using Circle = ShapeOf<SK::CIRCLE>;
using Segment = ShapeOf<SK::SEGMENT>;
using Poly = ShapeOf<SK::POLYGON>;
using Pin = ConstraintOf<CK::PIN>;
using Slide = ConstraintOf<CK::SLIDE>;
using Pivot = ConstraintOf<CK::PIVOT>;
using Groove = ConstraintOf<CK::GROOVE>;
using DampedSpring = ConstraintOf<CK::DAMPED_SPRING>;
using DampedRotarySpring = ConstraintOf<CK::DAMPED_ROTARY_SPRING>;
using RotaryLimit = ConstraintOf<CK::ROTARY_LIMIT>;
using Ratchet = ConstraintOf<CK::RATCHET>;
using Gear = ConstraintOf<CK::GEAR>;
using SimpleMotor = ConstraintOf<CK::SIMPLE_MOTOR>;
using Mass = Checked<Check::Mass>;
using Moment = Checked<Check::Moment>;

// Library state: nothing to do on this line.
inline constexpr auto nothing = [] {};

// Arbiters.
inline constexpr auto contactIndex = [](const cpArbiter* a, int i) -> const char* {
    // Both ends of the range are tested because the index arrives as a signed int. With two
    // contacts, 0 and 1 give null, while -1 and 2 give the message.
    return i >= 0 && i < cp::arbiterGetCount(a)
               ? nullptr
               : "Index error: The specified contact index is invalid for this arbiter";
};
// A refused index never reaches the library: the depth is then a plain 0 beside the message, so a
// caller has to look at the message before it uses the number.
inline constexpr auto arbiterGetDepth = [](cpArbiter* a, int i) {
    return Refusable<double>{contactIndex(a, i) ? 0 : cp::arbiterGetDepth(a, i), contactIndex(a, i)};
};
// One normal for every contact: the index is only checked.
inline constexpr auto arbiterGetNormal = [](cpArbiter* a, int i) {
    return Refusable<cpVect>{cp::arbiterGetNormal(a), contactIndex(a, i)};
};
// Same pattern as the depth: the zero vector only fills the place of the point when the index is
// refused, since reading a contact past the count would read outside the arbiter's contacts.
inline constexpr auto arbiterGetPoint = [](cpArbiter* a, int i) {
    return Refusable<cpVect>{contactIndex(a, i) ? cpvzero : cp::arbiterGetPoint(a, i), contactIndex(a, i)};
};
inline constexpr auto arbiterIgnore = [](cpArbiter* a) {
    if (!ignoreAfterPreSolve(a)) cpArbiterIgnore(a);
};

// Bodies.
inline constexpr auto bodyActivateStatic = [](cpBody* body, cpShape* filter) {
    // The library asserts that the body is static and stops the process otherwise. Kinematic and
    // dynamic bodies are both turned away here, before that assertion can be reached.
    if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC)
        return Status{"cpBodyActivateStatic() called on a non-static body."};
    cpBodyActivateStatic(body, filter);
    return Status{};
};
// Takes any tracked body, including one destroyed before: destroyNow then returns null, so a
// second destroy changes nothing and is not refused. The memory and the registry entry stay until
// bodyFree, which is what lets bodyInit use the same handle again.
inline constexpr auto bodyDestroy = [](Any<cpBody> body) { return Status{destroyNow(body.handle)}; };
// The true marks a free asked for by the caller. A body still in a space, or still used by shapes
// or constraints, is then refused with a message. The queued frees pass false and instead take the
// body out of its space or put the free off.
inline constexpr auto bodyFree = [](Any<cpBody> body) { return Status{freeNow(body.handle, true)}; };
inline constexpr auto bodyInit = [](Any<cpBody> body, Mass mass, Moment moment) {
    // The entry is read without a null test, so the handle must still be tracked. A destroyed body
    // is, because destroyNow keeps its entry. Initialising a live body would wipe its links to its
    // space, shapes and constraints, hence the refusal.
    if (!find(body.handle)->destroyed)
        return Refusable<cpBody*>{body.handle, "Cannot init a live body. Destroy it first."};
    cp::bodyInitLike(body.handle, mass.value, moment.value);
    // Only the flag needs resetting, and only once the storage is set up again. The user count
    // needs no reset because destroyNow refuses a body that still has users.
    find(body.handle)->destroyed = false;
    return Refusable<cpBody*>{body.handle, nullptr};
};
// Same rule as bodyInit, but no mass or moment is taken: the destroyed storage comes back as a
// static body, whatever type it had before.
inline constexpr auto bodyInitStatic = [](Any<cpBody> body) {
    if (!find(body.handle)->destroyed)
        return Refusable<cpBody*>{body.handle, "Cannot init a live body. Destroy it first."};
    cp::bodyInitStatic(body.handle);
    find(body.handle)->destroyed = false;
    return Refusable<cpBody*>{body.handle, nullptr};
};
// Setters and integrations the library checks the body's sanity after.
template <cp::BodyValue V, auto Set, class T>
inline constexpr auto bodySet = [](cpBody* body, T value) {
    // The refusal test takes a vector for every quantity, so a scalar travels in x with y at zero:
    // an angle of 1.5 is tested as (1.5, 0). The branch is chosen at compile time because
    // cpv(value, 0) would not compile for a cpVect.
    cpVect asVect;
    if constexpr (std::is_same_v<T, cpVect>)
        asVect = value;
    else
        asVect = cpv(value, 0);
    // The test comes before the setter. The library would look at the body only after the value is
    // stored, and by then the body would hold a bad value and the process would end.
    if (const char* refusal = cp::bodySetRefusal(body, V, asVect)) return Status{refusal};
    Set(body, value);
    return Status{};
};
using BV = cp::BodyValue;
// The tag, the setter and the type are given separately, and the compiler cannot notice a wrong
// tag. All three have to speak of the same quantity, or a value is tested as one thing and stored
// as another.
inline constexpr auto bodySetPos = bodySet<BV::POSITION, &cp::bodySetPos, cpVect>;
inline constexpr auto bodySetVel = bodySet<BV::VELOCITY, &cp::bodySetVel, cpVect>;
inline constexpr auto bodySetForce = bodySet<BV::FORCE, &cpBodySetForce, cpVect>;
inline constexpr auto bodySetAngle = bodySet<BV::ANGLE, &cp::bodySetAngle, double>;
inline constexpr auto bodySetAngVel = bodySet<BV::ANGULAR_VELOCITY, &cp::bodySetAngVel, double>;
inline constexpr auto bodySetTorque = bodySet<BV::TORQUE, &cpBodySetTorque, double>;
// The wrapper's own return value becomes the status, so no separate test stands here. The same
// holds for the impulse and for the velocity update.
inline constexpr auto bodyApplyForce = [](cpBody* body, cpVect force, cpVect offset) {
    return Status{cp::bodyApplyForceAt(body, force, offset)};
};
inline constexpr auto bodyApplyImpulse = [](cpBody* body, cpVect impulse, cpVect offset) {
    return Status{cp::bodyApplyImpulseAt(body, impulse, offset)};
};
inline constexpr auto bodyUpdateVelocity = [](cpBody* body, cpVect gravity, double damping, double dt) {
    return Status{cp::bodyUpdateVelocity(body, gravity, damping, dt)};
};
inline constexpr auto bodyUpdatePosition = [](cpBody* body, double dt) {
    // Unlike the velocity update, the test and the move are two calls here. Both must get the same
    // dt, since the refusal depends on the step about to be made.
    if (const char* refusal = cp::bodyUpdatePositionRefusal(body, dt)) return Status{refusal};
    cpBodyUpdatePosition(body, dt);
    return Status{};
};
// Membership is asked of memberSpace, as in sleepRefusal and spaceContainsBody. Keep the three on
// the same lookup, or a body could be rogue to one and a member to another.
inline constexpr auto bodyIsRogue = [](cpBody* body) { return memberSpace(body) == nullptr; };
inline constexpr auto bodyIsSleeping = [](cpBody* body) { return cp::bodyIsSleeping(body); };
inline constexpr auto bodyIsStatic = [](cpBody* body) { return cp::bodyIsStatic(body); };
// adoptBody gives the new body its registry entry. Without one, the free and destroy calls would
// take the handle for unknown and do nothing.
inline constexpr auto bodyNew = [](Mass mass, Moment moment) {
    return adoptBody(cp::bodyNew(mass.value, moment.value));
};
inline constexpr auto bodyNewStatic = [] { return adoptBody(cpBodyNewStatic()); };
inline constexpr auto bodySetMass = [](cpBody* body, Mass mass) { cp::bodySetMass(body, mass.value); };
inline constexpr auto bodySetMoment = [](cpBody* body, Moment moment) {
    cp::bodySetMoment(body, moment.value);
};
// The older line's checks in its order; the last one is the installed library's alone (a body of
// infinite mass in a space, kinematic there).
inline constexpr auto sleepRefusal = [](cpBody* body, cpBody* group) -> const char* {
    // The order decides which message a caller sees when several conditions fail: a kinematic body
    // outside a space is reported as rogue, not as non-dynamic. The space must also be known to be
    // non-null before the lock is read from it.
    cpSpace* space = memberSpace(body);
    if (!space) return "Rogue (and static) bodies cannot be put to sleep.";
    if (cpSpaceIsLocked(space))
        return "Bodies cannot be put to sleep during a query or a call to cpSpaceStep(). Put these calls "
               "into a post-step callback.";
    // A null group means the body sleeps on its own, so only a group that was really given is
    // tested.
    if (group && !cpBodyIsSleeping(group)) return "Cannot use a non-sleeping body as a group identifier.";
    // A sleeping body passes only if it is already in the group asked for. bodySleep arrives with
    // a null group, so cp::bodySleepGroup is called with null here when the body sleeps already.
    if (cpBodyIsSleeping(body) && cp::bodySleepGroup(body) != cp::bodySleepGroup(group))
        return "The body is already sleeping and it's group cannot be reassigned.";
    if (cpBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return "Non-dynamic bodies cannot be put to sleep.";
    return nullptr;
};
inline constexpr auto bodySleepWithGroup = [](cpBody* body, cpBody* group) {
    // All checks are done before anything changes. A body that sleeps in the right group gets
    // through them and is then left alone, so repeating the call is not an error.
    if (const char* refusal = sleepRefusal(body, group)) return Status{refusal};
    // Asleep already, in the same group: nothing to do.
    if (!cpBodyIsSleeping(body)) cp::bodySleepWithGroup(body, group);
    return Status{};
};
inline constexpr auto bodySleep = [](cpBody* body) { return bodySleepWithGroup(body, nullptr); };

// Shapes.
inline constexpr auto boxShapeNew = [](cpBody* body, double w, double h) {
    // adoptShape also counts the shape as a user of the body, here and in the other shape
    // constructors. While that count is above zero, an explicit free of the body is refused and a
    // queued one waits.
    return adoptShape(cp::boxShapeNew(body, w, h));
};
inline constexpr auto boxShapeNew2 = [](cpBody* body, cpBB box) {
    return adoptShape(cp::boxShapeNew2(body, box));
};
inline constexpr auto circleShapeNew = [](cpBody* body, double radius, cpVect offset) {
    return adoptShape(cpCircleShapeNew(body, radius, offset));
};
inline constexpr auto segmentShapeNew = [](cpBody* body, cpVect a, cpVect b, double radius) {
    return adoptShape(cpSegmentShapeNew(body, a, b, radius));
};
inline constexpr auto polyShapeNew = [](cpBody* body, const Vertices& verts, cpVect offset) {
    // Tested first so that the validator and the library get at least one point to read.
    if (verts.points.empty()) return Refusable<cpShape*>{nullptr, "A polygon needs at least one vertex."};
    // Validation must come before creation, because the library asserts on a concave or wrongly
    // wound outline. The points are tested without the offset, which is enough: shifting all of
    // them alike changes neither convexity nor winding.
    if (!cp::polyValidate(int(verts.points.size()), verts.points.data()))
        return Refusable<cpShape*>{nullptr, "Polygon is concave or has a reversed winding. Consider using "
                                            "cpConvexHull() or CP_CONVEX_HULL()."};
    return Refusable<cpShape*>{
        adoptShape(cp::polyShapeNew(body, int(verts.points.size()), verts.points.data(), offset)), nullptr};
};
// The library's accessors end the process when given a shape of another kind, so these operations
// take Circle, Segment or Poly rather than a bare cpShape pointer.
inline constexpr auto circleShapeGetOffset = [](Circle s) { return cpCircleShapeGetOffset(s.shape); };
inline constexpr auto circleShapeGetRadius = [](Circle s) { return cpCircleShapeGetRadius(s.shape); };
inline constexpr auto segmentShapeGetA = [](Segment s) { return cpSegmentShapeGetA(s.shape); };
inline constexpr auto segmentShapeGetB = [](Segment s) { return cpSegmentShapeGetB(s.shape); };
inline constexpr auto segmentShapeGetNormal = [](Segment s) { return cp::segmentShapeGetNormal(s.shape); };
inline constexpr auto segmentShapeGetRadius = [](Segment s) { return cpSegmentShapeGetRadius(s.shape); };
inline constexpr auto segmentShapeSetNeighbors = [](Segment s, cpVect prev, cpVect next) {
    cpSegmentShapeSetNeighbors(s.shape, prev, next);
};
inline constexpr auto polyShapeGetNumVerts = [](Poly s) { return cpPolyShapeGetCount(s.shape); };
inline constexpr auto polyShapeGetVert = [](Poly s, int i) {
    // The bounds test replaces an assertion in the library. For a square the count is 4, so 0 to 3
    // are read, while 4 and -1 give the message and a zero vector.
    if (i < 0 || i >= cpPolyShapeGetCount(s.shape)) return Refusable<cpVect>{cpvzero, "Index out of range."};
    return Refusable<cpVect>{cp::polyShapeGetVert(s.shape, i), nullptr};
};
// Destroying a shape gives up its claim on the body, so the body may be destroyed afterwards even
// though the shape's memory has not been freed.
inline constexpr auto shapeDestroy = [](Any<cpShape> shape) { return Status{destroyNow(shape.handle)}; };
inline constexpr auto shapeFree = [](Any<cpShape> shape) { return Status{freeNow(shape.handle, true)}; };
inline constexpr auto shapeGetGroup = [](cpShape* s) { return cp::shapeGetGroup(s); };
inline constexpr auto shapeGetLayers = [](cpShape* s) { return cp::shapeGetLayers(s); };
inline constexpr auto shapeGetSensor = [](cpShape* s) { return cp::shapeGetSensor(s); };
inline constexpr auto shapePointQuery = [](cpShape* s, cpVect p) { return cp::shapePointQuery(s, p); };
inline constexpr auto shapeSetBody = [](cpShape* s, cpBody* body) {
    // A shape in a space is indexed and linked to its body there, and the library asserts against
    // swapping the body under it. Remove the shape, change the body, then add it again.
    if (cpShapeGetSpace(s))
        return Status{
            "You cannot change the body on an active shape. You must remove the shape from the space "
            "before changing the body."};
    // Goes through the registry rather than cpShapeSetBody, since the user counts of both bodies
    // have to move along with the pointer. The old body may be freed by this, if a free was
    // waiting for its last user.
    changeShapeBody(s, body);
    return Status{};
};
inline constexpr auto shapeSetElasticity = [](cpShape* s, double e) { cp::shapeSetElasticity(s, e); };
inline constexpr auto shapeSetFriction = [](cpShape* s, double f) { cp::shapeSetFriction(s, f); };
inline constexpr auto shapeSetGroup = [](cpShape* s, unsigned long group) { cp::shapeSetGroup(s, group); };
inline constexpr auto shapeSetLayers = [](cpShape* s, unsigned layers) { cp::shapeSetLayers(s, layers); };
inline constexpr auto shapeSetSensor = [](cpShape* s, int sensor) { cp::shapeSetSensor(s, sensor); };
inline constexpr auto shapeUpdate = [](cpShape* s, cpVect pos, cpVect rot) {
    return cp::shapeUpdate(s, pos, rot);
};

// Constraints.
inline constexpr auto constraintDestroy = [](Any<cpConstraint> c) { return Status{destroyNow(c.handle)}; };
// An explicit free does not take the constraint out of its space but refuses, so the caller has to
// remove it first.
inline constexpr auto constraintFree = [](Any<cpConstraint> c) { return Status{freeNow(c.handle, true)}; };
inline constexpr auto constraintSetErrorBias = [](cpConstraint* c, double v) {
    cp::constraintSetErrorBias(c, v);
};
inline constexpr auto constraintSetMaxBias = [](cpConstraint* c, double v) {
    cp::constraintSetMaxBias(c, v);
};
inline constexpr auto constraintSetMaxForce = [](cpConstraint* c, double v) {
    cp::constraintSetMaxForce(c, v);
};

// A kind's accessors over the library's, by name.
#define KITE_CP_GET(Name, Kind, Call) inline constexpr auto Name = [](Kind c) { return Call(c.constraint); };
// Setters made by this macro return nothing and so cannot refuse. One that needs a check has to be
// written out, as the groove ends are below.
#define KITE_CP_SET(Name, Kind, Value, Call)                                                                 \
    inline constexpr auto Name = [](Kind c, Value v) { Call(c.constraint, v); };
// In this table Anchr1 stands for the library's AnchorA and Anchr2 for AnchorB. Both have the same
// type, so a crossed pair would compile and quietly move the wrong end. The groove joint has only
// Anchr2, because its first body carries the groove instead of an anchor.
KITE_CP_GET(dampedRotarySpringGetDamping, DampedRotarySpring, cpDampedRotarySpringGetDamping)
KITE_CP_GET(dampedRotarySpringGetRestAngle, DampedRotarySpring, cpDampedRotarySpringGetRestAngle)
KITE_CP_GET(dampedRotarySpringGetStiffness, DampedRotarySpring, cpDampedRotarySpringGetStiffness)
KITE_CP_SET(dampedRotarySpringSetDamping, DampedRotarySpring, double, cpDampedRotarySpringSetDamping)
KITE_CP_SET(dampedRotarySpringSetRestAngle, DampedRotarySpring, double, cpDampedRotarySpringSetRestAngle)
KITE_CP_SET(dampedRotarySpringSetStiffness, DampedRotarySpring, double, cpDampedRotarySpringSetStiffness)
KITE_CP_GET(dampedSpringGetAnchr1, DampedSpring, cpDampedSpringGetAnchorA)
KITE_CP_GET(dampedSpringGetAnchr2, DampedSpring, cpDampedSpringGetAnchorB)
KITE_CP_GET(dampedSpringGetDamping, DampedSpring, cpDampedSpringGetDamping)
KITE_CP_GET(dampedSpringGetRestLength, DampedSpring, cpDampedSpringGetRestLength)
KITE_CP_GET(dampedSpringGetStiffness, DampedSpring, cpDampedSpringGetStiffness)
KITE_CP_SET(dampedSpringSetAnchr1, DampedSpring, cpVect, cpDampedSpringSetAnchorA)
KITE_CP_SET(dampedSpringSetAnchr2, DampedSpring, cpVect, cpDampedSpringSetAnchorB)
KITE_CP_SET(dampedSpringSetDamping, DampedSpring, double, cpDampedSpringSetDamping)
KITE_CP_SET(dampedSpringSetRestLength, DampedSpring, double, cpDampedSpringSetRestLength)
KITE_CP_SET(dampedSpringSetStiffness, DampedSpring, double, cpDampedSpringSetStiffness)
KITE_CP_GET(gearJointGetPhase, Gear, cpGearJointGetPhase)
KITE_CP_GET(gearJointGetRatio, Gear, cpGearJointGetRatio)
KITE_CP_SET(gearJointSetPhase, Gear, double, cpGearJointSetPhase)
KITE_CP_SET(gearJointSetRatio, Gear, double, cpGearJointSetRatio)
KITE_CP_GET(grooveJointGetAnchr2, Groove, cpGrooveJointGetAnchorB)
KITE_CP_GET(grooveJointGetGrooveA, Groove, cpGrooveJointGetGrooveA)
KITE_CP_GET(grooveJointGetGrooveB, Groove, cpGrooveJointGetGrooveB)
KITE_CP_SET(grooveJointSetAnchr2, Groove, cpVect, cpGrooveJointSetAnchorB)
KITE_CP_GET(pinJointGetAnchr1, Pin, cpPinJointGetAnchorA)
KITE_CP_GET(pinJointGetAnchr2, Pin, cpPinJointGetAnchorB)
KITE_CP_GET(pinJointGetDist, Pin, cpPinJointGetDist)
KITE_CP_SET(pinJointSetAnchr1, Pin, cpVect, cpPinJointSetAnchorA)
KITE_CP_SET(pinJointSetAnchr2, Pin, cpVect, cpPinJointSetAnchorB)
KITE_CP_SET(pinJointSetDist, Pin, double, cpPinJointSetDist)
KITE_CP_GET(pivotJointGetAnchr1, Pivot, cpPivotJointGetAnchorA)
KITE_CP_GET(pivotJointGetAnchr2, Pivot, cpPivotJointGetAnchorB)
KITE_CP_SET(pivotJointSetAnchr1, Pivot, cpVect, cpPivotJointSetAnchorA)
KITE_CP_SET(pivotJointSetAnchr2, Pivot, cpVect, cpPivotJointSetAnchorB)
KITE_CP_GET(ratchetJointGetAngle, Ratchet, cpRatchetJointGetAngle)
KITE_CP_GET(ratchetJointGetPhase, Ratchet, cpRatchetJointGetPhase)
KITE_CP_GET(ratchetJointGetRatchet, Ratchet, cpRatchetJointGetRatchet)
KITE_CP_SET(ratchetJointSetAngle, Ratchet, double, cpRatchetJointSetAngle)
KITE_CP_SET(ratchetJointSetPhase, Ratchet, double, cpRatchetJointSetPhase)
KITE_CP_SET(ratchetJointSetRatchet, Ratchet, double, cpRatchetJointSetRatchet)
KITE_CP_GET(rotaryLimitJointGetMax, RotaryLimit, cpRotaryLimitJointGetMax)
KITE_CP_GET(rotaryLimitJointGetMin, RotaryLimit, cpRotaryLimitJointGetMin)
KITE_CP_SET(rotaryLimitJointSetMax, RotaryLimit, double, cpRotaryLimitJointSetMax)
KITE_CP_SET(rotaryLimitJointSetMin, RotaryLimit, double, cpRotaryLimitJointSetMin)
KITE_CP_GET(simpleMotorGetRate, SimpleMotor, cpSimpleMotorGetRate)
KITE_CP_SET(simpleMotorSetRate, SimpleMotor, double, cpSimpleMotorSetRate)
KITE_CP_GET(slideJointGetAnchr1, Slide, cpSlideJointGetAnchorA)
KITE_CP_GET(slideJointGetAnchr2, Slide, cpSlideJointGetAnchorB)
KITE_CP_GET(slideJointGetMax, Slide, cpSlideJointGetMax)
KITE_CP_GET(slideJointGetMin, Slide, cpSlideJointGetMin)
KITE_CP_SET(slideJointSetAnchr1, Slide, cpVect, cpSlideJointSetAnchorA)
KITE_CP_SET(slideJointSetAnchr2, Slide, cpVect, cpSlideJointSetAnchorB)
KITE_CP_SET(slideJointSetMax, Slide, double, cpSlideJointSetMax)
KITE_CP_SET(slideJointSetMin, Slide, double, cpSlideJointSetMin)
#undef KITE_CP_GET
#undef KITE_CP_SET

inline constexpr auto dampedRotarySpringNew = [](cpBody* a, cpBody* b, double restAngle, double stiffness,
                                                 double damping) {
    // adoptConstraint counts one user on each of the two bodies, here and in the other joint
    // constructors. If both ends are the same body, it is counted twice and later released twice.
    return adoptConstraint(cpDampedRotarySpringNew(a, b, restAngle, stiffness, damping));
};
inline constexpr auto dampedSpringNew = [](cpBody* a, cpBody* b, cpVect anchr1, cpVect anchr2,
                                           double restLength, double stiffness, double damping) {
    return adoptConstraint(cpDampedSpringNew(a, b, anchr1, anchr2, restLength, stiffness, damping));
};
inline constexpr auto gearJointNew = [](cpBody* a, cpBody* b, double phase, double ratio) {
    return adoptConstraint(cpGearJointNew(a, b, phase, ratio));
};
// A groove of no length has no direction: the library's solver divides by it.
inline constexpr const char* kNoGroove = "A groove joint's groove must not be of zero length.";
inline constexpr auto grooveJointNew = [](cpBody* a, cpBody* b, cpVect grooveA, cpVect grooveB,
                                          cpVect anchr2) {
    // The comparison is exact, so only identical ends are refused and a very short groove still
    // passes. It runs before the joint is created, so a refusal leaves nothing to clean up.
    if (cpveql(grooveA, grooveB)) return Refusable<cpConstraint*>{nullptr, kNoGroove};
    return Refusable<cpConstraint*>{adoptConstraint(cpGrooveJointNew(a, b, grooveA, grooveB, anchr2)),
                                    nullptr};
};
template <bool EndA>
inline constexpr auto grooveJointSetEnd = [](Groove c, cpVect end) {
    // The new end is compared with the one that stays. With a groove from (0,0) to (10,0), setting
    // A to (10,0) is refused. To shift it to (10,0)-(20,0), set B to (20,0) first and then A to
    // (10,0), so that the ends never meet.
    const cpVect other = EndA ? cpGrooveJointGetGrooveB(c.constraint) : cpGrooveJointGetGrooveA(c.constraint);
    if (cpveql(end, other)) return Status{kNoGroove};
    if (EndA)
        cpGrooveJointSetGrooveA(c.constraint, end);
    else
        cpGrooveJointSetGrooveB(c.constraint, end);
    return Status{};
};
inline constexpr auto grooveJointSetGrooveA = grooveJointSetEnd<true>;
inline constexpr auto grooveJointSetGrooveB = grooveJointSetEnd<false>;
inline constexpr auto pinJointNew = [](cpBody* a, cpBody* b, cpVect anchr1, cpVect anchr2) {
    return adoptConstraint(cpPinJointNew(a, b, anchr1, anchr2));
};
inline constexpr auto pivotJointNew = [](cpBody* a, cpBody* b, cpVect pivot, MaybeVect anchr2) {
    // The two library calls read their vectors differently. With a second anchor, both are offsets
    // local to their bodies. Without it, the pivot is one world point that the library converts
    // for each body: for unrotated bodies at (0,0) and (10,0), a pivot of (4,0) gives the anchors
    // (4,0) and (-6,0).
    return adoptConstraint(anchr2.given ? cpPivotJointNew2(a, b, pivot, anchr2.v)
                                        : cpPivotJointNew(a, b, pivot));
};
inline constexpr auto pivotJointNew2 = [](cpBody* a, cpBody* b, cpVect anchr1, cpVect anchr2) {
    // Here both anchors are required and are always body-local, so no choice between the two
    // readings is needed.
    return adoptConstraint(cpPivotJointNew2(a, b, anchr1, anchr2));
};
inline constexpr auto ratchetJointNew = [](cpBody* a, cpBody* b, double phase, double ratchet) {
    return adoptConstraint(cpRatchetJointNew(a, b, phase, ratchet));
};
inline constexpr auto rotaryLimitJointNew = [](cpBody* a, cpBody* b, double min, double max) {
    return adoptConstraint(cpRotaryLimitJointNew(a, b, min, max));
};
inline constexpr auto simpleMotorNew = [](cpBody* a, cpBody* b, double rate) {
    return adoptConstraint(cpSimpleMotorNew(a, b, rate));
};
inline constexpr auto slideJointNew = [](cpBody* a, cpBody* b, cpVect anchr1, cpVect anchr2, double min,
                                         double max) {
    return adoptConstraint(cpSlideJointNew(a, b, anchr1, anchr2, min, max));
};

// Spaces.
template <auto Change, class Member>
inline constexpr auto addMember = [](cpSpace* space, Member* member) {
    // The member is handed back together with whatever Change answered, so a refused add still
    // returns the object, which stays the caller's to use. Change and the member type are template
    // arguments, so one body serves every kind of member.
    return Refusable<Member*>{member, Change(space, member)};
};
template <auto Change, class Member>
inline constexpr auto removeMember =
    [](cpSpace* space, Member* member) { return Status{Change(space, member)}; };
// Refused while the space is locked or still has members. spaceFree differs: it takes the members
// out itself and is refused only for a locked space.
inline constexpr auto spaceDestroy = [](Any<cpSpace> space) { return Status{destroyNow(space.handle)}; };
inline constexpr auto spaceFree = [](Any<cpSpace> space) { return Status{freeNow(space.handle, true)}; };
inline constexpr auto spaceGetEnableContactGraph = [](cpSpace* s) {
    return cp::spaceGetEnableContactGraph(s);
};
inline constexpr auto spaceSetEnableContactGraph = [](cpSpace* s, int enabled) {
    cp::spaceSetEnableContactGraph(s, enabled);
};
inline constexpr auto spaceContainsBody = [](cpSpace* s, cpBody* body) { return memberSpace(body) == s; };
inline constexpr auto spaceInit = [](Any<cpSpace> space) {
    // A live space is destroyed first, where bodyInit would refuse. The message is therefore that
    // of destroyNow, for a space that is locked or not empty.
    return Refusable<cpSpace*>{space.handle, initSpace(space.handle)};
};
// Gives the depth of the locks, not a flag. Nested locks raise it above 1, so test it against zero
// and not against 1.
inline constexpr auto spaceIsLocked = [](cpSpace* s) { return int(cp::spaceLockCount(s)); };
// adoptSpace also enters the space's own static body, so that shapes and constraints can be
// attached to it and counted like on other bodies.
inline constexpr auto spaceNew = [] { return adoptSpace(cp::spaceNew()); };
inline constexpr auto spacePointQueryFirst = [](cpSpace* s, cpVect p, unsigned layers, unsigned long group) {
    // A query may hit nothing, so the result type has to allow for a null shape.
    return ShapeOrNull{cp::spacePointQueryFirst(s, p, layers, group)};
};
inline constexpr auto spaceActivateShapesTouchingShape = [](cpSpace* s, cpShape* shape) {
    // The lock test guards this and the reindexing calls below. A step or query holds the lock
    // while it walks the shape indexes, which these calls would change under it.
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    cp::spaceActivateShapesTouchingShape(s, shape);
    return Status{};
};
inline constexpr auto spaceReindexShape = [](cpSpace* s, cpShape* shape) {
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    cpSpaceReindexShape(s, shape);
    return Status{};
};
inline constexpr auto spaceReindexShapesForBody = [](cpSpace* s, cpBody* body) {
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    cpSpaceReindexShapesForBody(s, body);
    return Status{};
};
inline constexpr auto spaceReindexStatic = [](cpSpace* s) {
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    cpSpaceReindexStatic(s);
    return Status{};
};
inline constexpr auto spaceSetDamping = [](cpSpace* s, double damping) { cp::spaceSetDamping(s, damping); };
inline constexpr auto spaceSetIterations = [](cpSpace* s, int n) { cp::spaceSetIterations(s, n); };
inline constexpr auto spaceStep = [](cpSpace* s, double dt) {
    // A callback run by a step can call back into this function. The lock is then held, so the
    // inner step is refused instead of starting within the outer one.
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    if (const char* refusal = cp::spaceStepRefusal(s, dt)) return Status{refusal};
    // Must exist before the step starts: while it lives, objects released by callbacks stay
    // queued, and its destructor drains the queue once the outermost step is over. It stands after
    // the refusals, so a refused step does not drain anything.
    StepScope scope;
    cpSpaceStep(s, dt);
    return Status{};
};
inline constexpr auto spaceUseSpatialHash = [](cpSpace* s, double dim, Checked<Check::HashCount> count) {
    // The library builds new shape indexes and drops the old ones here, which must not happen
    // while a step or query is walking them.
    if (cpSpaceIsLocked(s)) return Status{kLocked};
    cpSpaceUseSpatialHash(s, dim, int(count.value));
    return Status{};
};

} // namespace kite::cpbind::ops
