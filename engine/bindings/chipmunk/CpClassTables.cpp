/*
 * Declares the script classes of the physics binding and registers them in table order. Each
 * declare function sets the names, parent and finalizer, picks a native constructor, then includes
 * the class's member list, whose rows the KITE_CP_ macros turn into methods. Constructors are
 * mostly instances of constructObject, whose type list fixes the arguments a script must pass;
 * classes that scripts cannot create use noConstructor. registerClasses then walks kClasses and
 * stops at the first failure.
 */
#include "bindings/chipmunk/CpConstruct.h"
#include "bindings/chipmunk/CpHandWritten.h"
#include "bindings/chipmunk/CpOperations.h"

// The 19 cp classes, each declared once; the methods come from the classes' member lists
// (members/<Class>.inc), which also make the "cp" functions of the same operations.
namespace kite::cpbind {

namespace {

using bind::Fn;
namespace o = ops;

// The common opening of every class except Base, which has no parent and so sets the same things
// by hand. Tag is the class being declared and must match the builder's own tag, while Parent is
// the tag of a class listed earlier in kClasses.
template <class Tag, class Parent>
void classHead(bind::ClassBuilder<CpClasses, Tag>& c, const char* scriptName, const char* libraryName) {
    c.name(scriptName);
    c.bindingName(libraryName);
    c.template parent<Parent>();
    // Base and all its descendants share this one finalizer, so it has to cope with objects of any
    // cp class.
    c.finalizer(&finalizeObject);
}

// Makes the library body for the Body constructor, or gives a refusal message in place of a body.
// It must stay a lambda without captures, because constructObject receives only its type and
// creates it with Make{}.
inline constexpr auto makeBody = [](double mass, double moment) -> Refusable<cpBody*> {
    // Both values must be infinite to get a static body. With mass INFINITY and moment 5 this line
    // is passed over, and the pair goes through the ordinary checks below.
    if (mass == INFINITY && moment == INFINITY) return {adoptBody(cpBodyNewStatic()), nullptr};
    // Mass is checked before moment, so when both are bad the script sees the message about mass.
    // A null result means the value was accepted; a message returned here becomes the
    // constructor's failure in constructObject.
    if (const char* refusal = checkValue(Check::Mass, mass)) return {nullptr, refusal};
    if (const char* refusal = checkValue(Check::Moment, moment)) return {nullptr, refusal};
    // Reached only when both checks gave no refusal. The null message marks success, and like the
    // static body this one passes through adoptBody before it is handed on.
    return {adoptBody(cp::bodyNew(mass, moment)), nullptr};
};

// The rows of a member list (members/<Class>.inc) in a class table.
#define KITE_CP_MEMBER(m, Name, ...) c.method(#m, __VA_ARGS__);
// Methods that exist on the class only: CpFunctionTable.cpp defines this macro as empty, so such a
// row makes no "cp" function.
#define KITE_CP_METHOD(m, ...) c.method(#m, __VA_ARGS__);
// Also for the class only, but the row supplies a native function that is registered through raw
// rather than method.
#define KITE_CP_RAW(m, ...) c.raw(#m, __VA_ARGS__);
// The opposite case: these rows make a "cp" function and no method, so here they expand to
// nothing. The macro must still be defined, or the member lists would not compile.
#define KITE_CP_FUNCTION(...)

KITE_CLASS(CpClasses, BaseTag, declareBase) {
    c.name("Base");
    c.bindingName("cpBase");
    // Base has a native constructor of its own, which follows neither constructObject nor
    // noConstructor.
    c.constructorNative(&baseConstructor);
    c.finalizer(&finalizeObject);
    c.raw("getHandle", &baseGetHandle, 0);
    c.raw("setHandle", &baseSetHandle, 1);
}

KITE_CLASS(CpClasses, ConstraintTag, declareConstraint) {
    classHead<Self, BaseTag>(c, "Constraint", "cpConstraint");
    // Scripts get constraints only through the joint classes below. Calling this constructor
    // directly fails, with a different message depending on whether arguments were passed.
    c.constructorNative(&noConstructor<Self>);
#include "bindings/chipmunk/members/Constraint.inc"
}

using Body = cpBody*;

KITE_CLASS(CpClasses, GrooveJointTag, declareGrooveJoint) {
    classHead<Self, ConstraintTag>(c, "GrooveJoint", "cpGrooveJoint");
    // The first template number is how many trailing arguments may be omitted. With 0, the
    // argument count must equal the type list, so this joint takes exactly five: two bodies and
    // three vectors. The bodies come first in every joint because keepArgumentObjects looks at the
    // first two arguments only.
    c.constructorNative(
        &constructObject<Self, decltype(o::grooveJointNew), 0, Body, Body, cpVect, cpVect, cpVect>);
#include "bindings/chipmunk/members/GrooveJoint.inc"
}

KITE_CLASS(CpClasses, SimpleMotorTag, declareSimpleMotor) {
    classHead<Self, ConstraintTag>(c, "SimpleMotor", "cpSimpleMotor");
    c.constructorNative(&constructObject<Self, decltype(o::simpleMotorNew), 0, Body, Body, double>);
#include "bindings/chipmunk/members/SimpleMotor.inc"
}

KITE_CLASS(CpClasses, PivotJointTag, declarePivotJoint) {
    classHead<Self, ConstraintTag>(c, "PivotJoint", "cpPivotJoint");
    // The only constructor here with an optional argument. Four types and one optional give a
    // range of three to four: with 3 arguments 3 + 1 < 4 is false and the call goes on, with 2
    // arguments 2 + 1 < 4 is true and it is refused, and 5 exceeds the list.
    c.constructorNative(&constructObject<Self, decltype(o::pivotJointNew), 1, Body, Body, cpVect, MaybeVect>);
#include "bindings/chipmunk/members/PivotJoint.inc"
}

KITE_CLASS(CpClasses, PinJointTag, declarePinJoint) {
    classHead<Self, ConstraintTag>(c, "PinJoint", "cpPinJoint");
    c.constructorNative(&constructObject<Self, decltype(o::pinJointNew), 0, Body, Body, cpVect, cpVect>);
#include "bindings/chipmunk/members/PinJoint.inc"
}

KITE_CLASS(CpClasses, SlideJointTag, declareSlideJoint) {
    classHead<Self, ConstraintTag>(c, "SlideJoint", "cpSlideJoint");
    c.constructorNative(
        &constructObject<Self, decltype(o::slideJointNew), 0, Body, Body, cpVect, cpVect, double, double>);
#include "bindings/chipmunk/members/SlideJoint.inc"
}

KITE_CLASS(CpClasses, GearJointTag, declareGearJoint) {
    classHead<Self, ConstraintTag>(c, "GearJoint", "cpGearJoint");
    c.constructorNative(&constructObject<Self, decltype(o::gearJointNew), 0, Body, Body, double, double>);
#include "bindings/chipmunk/members/GearJoint.inc"
}

KITE_CLASS(CpClasses, DampedRotarySpringTag, declareDampedRotarySpring) {
    classHead<Self, ConstraintTag>(c, "DampedRotarySpring", "cpDampedRotarySpring");
    c.constructorNative(
        &constructObject<Self, decltype(o::dampedRotarySpringNew), 0, Body, Body, double, double, double>);
#include "bindings/chipmunk/members/DampedRotarySpring.inc"
}

KITE_CLASS(CpClasses, DampedSpringTag, declareDampedSpring) {
    classHead<Self, ConstraintTag>(c, "DampedSpring", "cpDampedSpring");
    c.constructorNative(&constructObject<Self, decltype(o::dampedSpringNew), 0, Body, Body, cpVect, cpVect,
                                         double, double, double>);
#include "bindings/chipmunk/members/DampedSpring.inc"
}

KITE_CLASS(CpClasses, RatchetJointTag, declareRatchetJoint) {
    classHead<Self, ConstraintTag>(c, "RatchetJoint", "cpRatchetJoint");
    c.constructorNative(&constructObject<Self, decltype(o::ratchetJointNew), 0, Body, Body, double, double>);
#include "bindings/chipmunk/members/RatchetJoint.inc"
}

KITE_CLASS(CpClasses, RotaryLimitJointTag, declareRotaryLimitJoint) {
    classHead<Self, ConstraintTag>(c, "RotaryLimitJoint", "cpRotaryLimitJoint");
    c.constructorNative(
        &constructObject<Self, decltype(o::rotaryLimitJointNew), 0, Body, Body, double, double>);
#include "bindings/chipmunk/members/RotaryLimitJoint.inc"
}

KITE_CLASS(CpClasses, ArbiterTag, declareArbiter) {
    classHead<Self, BaseTag>(c, "Arbiter", "cpArbiter");
    c.constructorNative(&noConstructor<Self>);
#include "bindings/chipmunk/members/Arbiter.inc"
}

KITE_CLASS(CpClasses, SpaceTag, declareSpace) {
    classHead<Self, BaseTag>(c, "Space", "cpSpace");
    // The type list is empty, so any argument at all is refused.
    c.constructorNative(&constructObject<Self, decltype(o::spaceNew), 0>);
#include "bindings/chipmunk/members/Space.inc"
    // These rows come from an array instead of the member list, and all get the same last value,
    // 1. A method that needs another value has to be added on its own, as the two collision
    // handler rows are with 7 and 2.
    for (const MemberMethod& member : kMemberMethods) c.raw(member.name, member.native, 1);
    c.raw("addCollisionHandler", &spaceAddCollisionHandlerMethod, 7);
    c.raw("removeCollisionHandler", &spaceRemoveCollisionHandlerMethod, 2);
}

KITE_CLASS(CpClasses, BodyTag, declareBody) {
    classHead<Self, BaseTag>(c, "Body", "cpBody");
    // Uses the local makeBody instead of an operation from ops, so that infinite mass and moment
    // can select a static body.
    c.constructorNative(&constructObject<Self, decltype(makeBody), 0, double, double>);
#include "bindings/chipmunk/members/Body.inc"
}

KITE_CLASS(CpClasses, ShapeTag, declareShape) {
    classHead<Self, BaseTag>(c, "Shape", "cpShape");
    c.constructorNative(&noConstructor<Self>);
#include "bindings/chipmunk/members/Shape.inc"
}

KITE_CLASS(CpClasses, CircleShapeTag, declareCircleShape) {
    classHead<Self, ShapeTag>(c, "CircleShape", "cpCircleShape");
    c.constructorNative(&constructObject<Self, decltype(o::circleShapeNew), 0, Body, double, cpVect>);
#include "bindings/chipmunk/members/CircleShape.inc"
}

KITE_CLASS(CpClasses, SegmentShapeTag, declareSegmentShape) {
    classHead<Self, ShapeTag>(c, "SegmentShape", "cpSegmentShape");
    c.constructorNative(
        &constructObject<Self, decltype(o::segmentShapeNew), 0, Body, cpVect, cpVect, double>);
#include "bindings/chipmunk/members/SegmentShape.inc"
}

KITE_CLASS(CpClasses, PolyShapeTag, declarePolyShape) {
    classHead<Self, ShapeTag>(c, "PolyShape", "cpPolyShape");
    c.constructorNative(&constructObject<Self, decltype(o::polyShapeNew), 0, Body, Vertices, cpVect>);
#include "bindings/chipmunk/members/PolyShape.inc"
}

#undef KITE_CP_MEMBER
#undef KITE_CP_METHOD
#undef KITE_CP_RAW
#undef KITE_CP_FUNCTION

// Each class stands after its parent: Base first, Constraint before its ten joints, Shape before
// its three concrete shapes. Keep this when adding a class, since registration follows the table
// from top to bottom.
const bind::ClassRegistration kClasses[] = {
    KITE_REGISTER(CpClasses, BaseTag, declareBase),
    KITE_REGISTER(CpClasses, ConstraintTag, declareConstraint),
    KITE_REGISTER(CpClasses, GrooveJointTag, declareGrooveJoint),
    KITE_REGISTER(CpClasses, SimpleMotorTag, declareSimpleMotor),
    KITE_REGISTER(CpClasses, PivotJointTag, declarePivotJoint),
    KITE_REGISTER(CpClasses, PinJointTag, declarePinJoint),
    KITE_REGISTER(CpClasses, SlideJointTag, declareSlideJoint),
    KITE_REGISTER(CpClasses, GearJointTag, declareGearJoint),
    KITE_REGISTER(CpClasses, DampedRotarySpringTag, declareDampedRotarySpring),
    KITE_REGISTER(CpClasses, DampedSpringTag, declareDampedSpring),
    KITE_REGISTER(CpClasses, RatchetJointTag, declareRatchetJoint),
    KITE_REGISTER(CpClasses, RotaryLimitJointTag, declareRotaryLimitJoint),
    KITE_REGISTER(CpClasses, ArbiterTag, declareArbiter),
    KITE_REGISTER(CpClasses, SpaceTag, declareSpace),
    KITE_REGISTER(CpClasses, BodyTag, declareBody),
    KITE_REGISTER(CpClasses, ShapeTag, declareShape),
    KITE_REGISTER(CpClasses, CircleShapeTag, declareCircleShape),
    KITE_REGISTER(CpClasses, SegmentShapeTag, declareSegmentShape),
    KITE_REGISTER(CpClasses, PolyShapeTag, declarePolyShape),
};

} // namespace

bool registerClasses(bind::ModuleContext& module) {
    // A failure ends the walk at once, so classes further down are not attempted. Those already
    // registered stay as they are, because nothing is undone here.
    for (bind::ClassRegistration registration : kClasses)
        if (!registration(module)) return false;
    return true;
}

} // namespace kite::cpbind
