#include "bindings/chipmunk/CpConstruct.h"
#include "bindings/chipmunk/CpHandWritten.h"
#include "bindings/chipmunk/CpOperations.h"

// The 19 cp classes, each declared once; methods name the operations the functions use.
namespace kite::cpbind {

namespace {

using bind::Fn;
namespace o = ops;

template <class Tag, class Parent>
void classHead(bind::ClassBuilder<CpClasses, Tag>& c, const char* scriptName, const char* libraryName) {
    c.name(scriptName);
    c.bindingName(libraryName);
    c.template parent<Parent>();
    c.finalizer(&finalizeObject);
}

inline constexpr auto makeBody = [](double mass, double moment) -> Refusable<cpBody*> {
    if (mass == INFINITY && moment == INFINITY) return {adoptBody(cpBodyNewStatic()), nullptr};
    if (const char* refusal = checkValue(Check::Mass, mass)) return {nullptr, refusal};
    if (const char* refusal = checkValue(Check::Moment, moment)) return {nullptr, refusal};
    return {adoptBody(cp::bodyNew(mass, moment)), nullptr};
};

KITE_CLASS(CpClasses, BaseTag, declareBase) {
    c.name("Base");
    c.bindingName("cpBase");
    c.constructorNative(&baseConstructor);
    c.finalizer(&finalizeObject);
    c.raw("getHandle", &baseGetHandle, 0);
    c.raw("setHandle", &baseSetHandle, 1);
}

KITE_CLASS(CpClasses, ConstraintTag, declareConstraint) {
    classHead<Self, BaseTag>(c, "Constraint", "cpConstraint");
    c.constructorNative(&noConstructor<Self>);
    c.method("activateBodies", Fn<&cp::constraintActivateBodies>{});
    c.method("destroy", o::constraintDestroy);
    c.method("getA", Fn<&cpConstraintGetBodyA>{});
    c.method("getB", Fn<&cpConstraintGetBodyB>{});
    c.method("getErrorBias", Fn<&cpConstraintGetErrorBias>{});
    c.method("getImpulse", Fn<&cpConstraintGetImpulse>{});
    c.method("getMaxBias", Fn<&cpConstraintGetMaxBias>{});
    c.method("getMaxForce", Fn<&cpConstraintGetMaxForce>{});
    c.method("getSpace", Fn<&cpConstraintGetSpace>{});
    c.method("setErrorBias", o::constraintSetErrorBias);
    c.method("setMaxBias", o::constraintSetMaxBias);
    c.method("setMaxForce", o::constraintSetMaxForce);
}

using Body = cpBody*;

KITE_CLASS(CpClasses, GrooveJointTag, declareGrooveJoint) {
    classHead<Self, ConstraintTag>(c, "GrooveJoint", "cpGrooveJoint");
    c.constructorNative(
        &constructObject<Self, decltype(o::grooveJointNew), 0, Body, Body, cpVect, cpVect, cpVect>);
    c.method("getAnchr2", o::grooveJointGetAnchr2);
    c.method("getGrooveA", o::grooveJointGetGrooveA);
    c.method("getGrooveB", o::grooveJointGetGrooveB);
    c.method("setAnchr2", o::grooveJointSetAnchr2);
    c.method("setGrooveA", o::grooveJointSetGrooveA);
    c.method("setGrooveB", o::grooveJointSetGrooveB);
}

KITE_CLASS(CpClasses, SimpleMotorTag, declareSimpleMotor) {
    classHead<Self, ConstraintTag>(c, "SimpleMotor", "cpSimpleMotor");
    c.constructorNative(&constructObject<Self, decltype(o::simpleMotorNew), 0, Body, Body, double>);
    c.method("getRate", o::simpleMotorGetRate);
    c.method("setRate", o::simpleMotorSetRate);
}

KITE_CLASS(CpClasses, PivotJointTag, declarePivotJoint) {
    classHead<Self, ConstraintTag>(c, "PivotJoint", "cpPivotJoint");
    c.constructorNative(&constructObject<Self, decltype(o::pivotJointNew), 1, Body, Body, cpVect, MaybeVect>);
    c.method("getAnchr1", o::pivotJointGetAnchr1);
    c.method("getAnchr2", o::pivotJointGetAnchr2);
    c.method("setAnchr1", o::pivotJointSetAnchr1);
    c.method("setAnchr2", o::pivotJointSetAnchr2);
}

KITE_CLASS(CpClasses, PinJointTag, declarePinJoint) {
    classHead<Self, ConstraintTag>(c, "PinJoint", "cpPinJoint");
    c.constructorNative(&constructObject<Self, decltype(o::pinJointNew), 0, Body, Body, cpVect, cpVect>);
    c.method("getAnchr1", o::pinJointGetAnchr1);
    c.method("getAnchr2", o::pinJointGetAnchr2);
    c.method("getDist", o::pinJointGetDist);
    c.method("setAnchr1", o::pinJointSetAnchr1);
    c.method("setAnchr2", o::pinJointSetAnchr2);
    c.method("setDist", o::pinJointSetDist);
}

KITE_CLASS(CpClasses, SlideJointTag, declareSlideJoint) {
    classHead<Self, ConstraintTag>(c, "SlideJoint", "cpSlideJoint");
    c.constructorNative(
        &constructObject<Self, decltype(o::slideJointNew), 0, Body, Body, cpVect, cpVect, double, double>);
    c.method("getAnchr1", o::slideJointGetAnchr1);
    c.method("getAnchr2", o::slideJointGetAnchr2);
    c.method("getMax", o::slideJointGetMax);
    c.method("getMin", o::slideJointGetMin);
    c.method("setAnchr1", o::slideJointSetAnchr1);
    c.method("setAnchr2", o::slideJointSetAnchr2);
    c.method("setMax", o::slideJointSetMax);
    c.method("setMin", o::slideJointSetMin);
}

KITE_CLASS(CpClasses, GearJointTag, declareGearJoint) {
    classHead<Self, ConstraintTag>(c, "GearJoint", "cpGearJoint");
    c.constructorNative(&constructObject<Self, decltype(o::gearJointNew), 0, Body, Body, double, double>);
    c.method("getPhase", o::gearJointGetPhase);
    c.method("getRatio", o::gearJointGetRatio);
    c.method("setPhase", o::gearJointSetPhase);
    c.method("setRatio", o::gearJointSetRatio);
}

KITE_CLASS(CpClasses, DampedRotarySpringTag, declareDampedRotarySpring) {
    classHead<Self, ConstraintTag>(c, "DampedRotarySpring", "cpDampedRotarySpring");
    c.constructorNative(
        &constructObject<Self, decltype(o::dampedRotarySpringNew), 0, Body, Body, double, double, double>);
    c.method("getDamping", o::dampedRotarySpringGetDamping);
    c.method("getRestAngle", o::dampedRotarySpringGetRestAngle);
    c.method("getStiffness", o::dampedRotarySpringGetStiffness);
    c.method("setDamping", o::dampedRotarySpringSetDamping);
    c.method("setRestAngle", o::dampedRotarySpringSetRestAngle);
    c.method("setStiffness", o::dampedRotarySpringSetStiffness);
}

KITE_CLASS(CpClasses, DampedSpringTag, declareDampedSpring) {
    classHead<Self, ConstraintTag>(c, "DampedSpring", "cpDampedSpring");
    c.constructorNative(&constructObject<Self, decltype(o::dampedSpringNew), 0, Body, Body, cpVect, cpVect,
                                         double, double, double>);
    c.method("getAnchr1", o::dampedSpringGetAnchr1);
    c.method("getAnchr2", o::dampedSpringGetAnchr2);
    c.method("getDamping", o::dampedSpringGetDamping);
    c.method("getRestLength", o::dampedSpringGetRestLength);
    c.method("getStiffness", o::dampedSpringGetStiffness);
    c.method("setAnchr1", o::dampedSpringSetAnchr1);
    c.method("setAnchr2", o::dampedSpringSetAnchr2);
    c.method("setDamping", o::dampedSpringSetDamping);
    c.method("setRestLength", o::dampedSpringSetRestLength);
    c.method("setStiffness", o::dampedSpringSetStiffness);
}

KITE_CLASS(CpClasses, RatchetJointTag, declareRatchetJoint) {
    classHead<Self, ConstraintTag>(c, "RatchetJoint", "cpRatchetJoint");
    c.constructorNative(&constructObject<Self, decltype(o::ratchetJointNew), 0, Body, Body, double, double>);
    c.method("getAngle", o::ratchetJointGetAngle);
    c.method("getPhase", o::ratchetJointGetPhase);
    c.method("getRatchet", o::ratchetJointGetRatchet);
    c.method("setAngle", o::ratchetJointSetAngle);
    c.method("setPhase", o::ratchetJointSetPhase);
    c.method("setRatchet", o::ratchetJointSetRatchet);
}

KITE_CLASS(CpClasses, RotaryLimitJointTag, declareRotaryLimitJoint) {
    classHead<Self, ConstraintTag>(c, "RotaryLimitJoint", "cpRotaryLimitJoint");
    c.constructorNative(
        &constructObject<Self, decltype(o::rotaryLimitJointNew), 0, Body, Body, double, double>);
    c.method("getMax", o::rotaryLimitJointGetMax);
    c.method("getMin", o::rotaryLimitJointGetMin);
    c.method("setMax", o::rotaryLimitJointSetMax);
    c.method("setMin", o::rotaryLimitJointSetMin);
}

KITE_CLASS(CpClasses, ArbiterTag, declareArbiter) {
    classHead<Self, BaseTag>(c, "Arbiter", "cpArbiter");
    c.constructorNative(&noConstructor<Self>);
    c.method("getCount", Fn<&cpArbiterGetCount>{});
    c.method("getDepth", o::arbiterGetDepth);
    c.method("getElasticity", Fn<&cpArbiterGetRestitution>{});
    c.method("getFriction", Fn<&cpArbiterGetFriction>{});
    c.method("getNormal", o::arbiterGetNormal);
    c.method("getPoint", o::arbiterGetPoint);
    c.method("getSurfaceVelocity", Fn<&cpArbiterGetSurfaceVelocity>{});
    c.method("ignore", o::arbiterIgnore);
    c.method("isFirstContact", Fn<&cpArbiterIsFirstContact>{});
    c.method("setElasticity", Fn<&cpArbiterSetRestitution>{});
    c.method("setFriction", Fn<&cpArbiterSetFriction>{});
    c.method("setSurfaceVelocity", Fn<&cpArbiterSetSurfaceVelocity>{});
    c.method("totalImpulse", Fn<&cp::arbiterTotalImpulse>{});
    c.method("totalImpulseWithFriction", Fn<&cpArbiterTotalImpulse>{});
    c.method("totalKE", Fn<&cpArbiterTotalKE>{});
    c.raw("getShapes", &arbiterGetShapesMethod, 2);
    c.raw("getBodies", &arbiterGetBodiesMethod, 2);
}

KITE_CLASS(CpClasses, SpaceTag, declareSpace) {
    classHead<Self, BaseTag>(c, "Space", "cpSpace");
    c.constructorNative(&constructObject<Self, decltype(o::spaceNew), 0>);
    c.method("activateShapesTouchingShape", o::spaceActivateShapesTouchingShape);
    c.method("containsBody", Fn<&cpSpaceContainsBody>{});
    c.method("containsConstraint", Fn<&cpSpaceContainsConstraint>{});
    c.method("containsShape", Fn<&cpSpaceContainsShape>{});
    c.method("destroy", o::spaceDestroy);
    c.method("getCollisionBias", Fn<&cpSpaceGetCollisionBias>{});
    c.method("getCollisionPersistence", Fn<&cpSpaceGetCollisionPersistence>{});
    c.method("getCollisionSlop", Fn<&cpSpaceGetCollisionSlop>{});
    c.method("getCurrentTimeStep", Fn<&cpSpaceGetCurrentTimeStep>{});
    c.method("getDamping", Fn<&cpSpaceGetDamping>{});
    c.method("getEnableContactGraph", o::spaceGetEnableContactGraph);
    c.method("getGravity", Fn<&cpSpaceGetGravity>{});
    c.method("getIdleSpeedThreshold", Fn<&cpSpaceGetIdleSpeedThreshold>{});
    c.method("getIterations", Fn<&cpSpaceGetIterations>{});
    c.method("getSleepTimeThreshold", Fn<&cpSpaceGetSleepTimeThreshold>{});
    c.method("getStaticBody", Fn<&cpSpaceGetStaticBody>{});
    c.raw("init", &spaceInitMethod, 0);
    c.method("isLocked", o::spaceIsLocked);
    c.method("pointQueryFirst", o::spacePointQueryFirst);
    c.method("reindexShape", o::spaceReindexShape);
    c.method("reindexShapesForBody", o::spaceReindexShapesForBody);
    c.method("reindexStatic", o::spaceReindexStatic);
    c.method("setCollisionBias", Fn<&cpSpaceSetCollisionBias>{});
    c.method("setCollisionPersistence", Fn<&cpSpaceSetCollisionPersistence>{});
    c.method("setCollisionSlop", Fn<&cpSpaceSetCollisionSlop>{});
    c.method("setDamping", o::spaceSetDamping);
    c.method("setEnableContactGraph", o::spaceSetEnableContactGraph);
    c.method("setGravity", Fn<&cpSpaceSetGravity>{});
    c.method("setIdleSpeedThreshold", Fn<&cpSpaceSetIdleSpeedThreshold>{});
    c.method("setIterations", o::spaceSetIterations);
    c.method("setSleepTimeThreshold", Fn<&cpSpaceSetSleepTimeThreshold>{});
    c.method("step", o::spaceStep);
    c.method("useSpatialHash", o::spaceUseSpatialHash);
    for (const MemberMethod& member : kMemberMethods) c.raw(member.name, member.native, 1);
    c.raw("addCollisionHandler", &spaceAddCollisionHandlerMethod, 7);
    c.raw("removeCollisionHandler", &spaceRemoveCollisionHandlerMethod, 2);
}

KITE_CLASS(CpClasses, BodyTag, declareBody) {
    classHead<Self, BaseTag>(c, "Body", "cpBody");
    c.constructorNative(&constructObject<Self, decltype(makeBody), 0, double, double>);
    c.method("activate", Fn<&cpBodyActivate>{});
    c.method("activateStatic", o::bodyActivateStatic);
    c.method("applyForce", o::bodyApplyForce);
    c.method("applyImpulse", o::bodyApplyImpulse);
    c.method("destroy", o::bodyDestroy);
    c.method("getAngVel", Fn<&cp::bodyGetAngVel>{});
    c.method("getAngVelLimit", Fn<&cp::bodyGetAngVelLimit>{});
    c.method("getAngle", Fn<&cpBodyGetAngle>{});
    c.method("getForce", Fn<&cpBodyGetForce>{});
    c.method("getMass", Fn<&cpBodyGetMass>{});
    c.method("getMoment", Fn<&cpBodyGetMoment>{});
    c.method("getPos", Fn<&cp::bodyGetPos>{});
    c.method("getRot", Fn<&cp::bodyGetRot>{});
    c.method("getSpace", Fn<&cpBodyGetSpace>{});
    c.method("getTorque", Fn<&cpBodyGetTorque>{});
    c.method("getVel", Fn<&cp::bodyGetVel>{});
    c.method("getVelAtLocalPoint", Fn<&cp::bodyGetVelAtLocalPoint>{});
    c.method("getVelAtWorldPoint", Fn<&cp::bodyGetVelAtWorldPoint>{});
    c.method("getVelLimit", Fn<&cp::bodyGetVelLimit>{});
    c.raw("init", &bodyInitMethod, 2);
    c.raw("initStatic", &bodyInitStaticMethod, 0);
    c.method("isRogue", o::bodyIsRogue);
    c.method("isSleeping", o::bodyIsSleeping);
    c.method("isStatic", o::bodyIsStatic);
    c.method("kineticEnergy", Fn<&cpBodyKineticEnergy>{});
    c.method("local2World", Fn<&cp::bodyLocal2World>{});
    c.method("resetForces", Fn<&cp::bodyResetForces>{});
    c.method("setAngVel", o::bodySetAngVel);
    c.method("setAngVelLimit", Fn<&cp::bodySetAngVelLimit>{});
    c.method("setAngle", o::bodySetAngle);
    c.method("setForce", o::bodySetForce);
    c.method("setMass", o::bodySetMass);
    c.method("setMoment", o::bodySetMoment);
    c.method("setPos", o::bodySetPos);
    c.method("setTorque", o::bodySetTorque);
    c.method("setVel", o::bodySetVel);
    c.method("setVelLimit", Fn<&cp::bodySetVelLimit>{});
    c.method("sleep", o::bodySleep);
    c.method("sleepWithGroup", o::bodySleepWithGroup);
    c.method("updatePosition", o::bodyUpdatePosition);
    c.method("updateVelocity", o::bodyUpdateVelocity);
    c.method("world2Local", Fn<&cp::bodyWorld2Local>{});
    c.raw("setUserData", &bodySetUserDataMethod, 1);
    c.raw("getUserData", &bodyGetUserDataMethod, 0);
}

KITE_CLASS(CpClasses, ShapeTag, declareShape) {
    classHead<Self, BaseTag>(c, "Shape", "cpShape");
    c.constructorNative(&noConstructor<Self>);
    c.method("cacheBB", Fn<&cpShapeCacheBB>{});
    c.method("destroy", o::shapeDestroy);
    c.method("getBB", Fn<&cpShapeGetBB>{});
    c.method("getBody", Fn<&cpShapeGetBody>{});
    c.method("getCollisionType", Fn<&cpShapeGetCollisionType>{});
    c.method("getElasticity", Fn<&cpShapeGetElasticity>{});
    c.method("getFriction", Fn<&cpShapeGetFriction>{});
    c.method("getGroup", o::shapeGetGroup);
    c.method("getLayers", o::shapeGetLayers);
    c.method("getSensor", o::shapeGetSensor);
    c.method("getSpace", Fn<&cpShapeGetSpace>{});
    c.method("getSurfaceVelocity", Fn<&cpShapeGetSurfaceVelocity>{});
    c.method("pointQuery", o::shapePointQuery);
    c.method("setBody", o::shapeSetBody);
    c.method("setCollisionType", Fn<&cpShapeSetCollisionType>{});
    c.method("setElasticity", o::shapeSetElasticity);
    c.method("setFriction", o::shapeSetFriction);
    c.method("setGroup", o::shapeSetGroup);
    c.method("setLayers", o::shapeSetLayers);
    c.method("setSensor", o::shapeSetSensor);
    c.method("setSurfaceVelocity", Fn<&cpShapeSetSurfaceVelocity>{});
    c.method("update", o::shapeUpdate);
}

KITE_CLASS(CpClasses, CircleShapeTag, declareCircleShape) {
    classHead<Self, ShapeTag>(c, "CircleShape", "cpCircleShape");
    c.constructorNative(&constructObject<Self, decltype(o::circleShapeNew), 0, Body, double, cpVect>);
    c.method("getOffset", o::circleShapeGetOffset);
    c.method("getRadius", o::circleShapeGetRadius);
}

KITE_CLASS(CpClasses, SegmentShapeTag, declareSegmentShape) {
    classHead<Self, ShapeTag>(c, "SegmentShape", "cpSegmentShape");
    c.constructorNative(
        &constructObject<Self, decltype(o::segmentShapeNew), 0, Body, cpVect, cpVect, double>);
    c.method("getA", o::segmentShapeGetA);
    c.method("getB", o::segmentShapeGetB);
    c.method("getNormal", o::segmentShapeGetNormal);
    c.method("getRadius", o::segmentShapeGetRadius);
    c.method("setNeighbors", o::segmentShapeSetNeighbors);
}

KITE_CLASS(CpClasses, PolyShapeTag, declarePolyShape) {
    classHead<Self, ShapeTag>(c, "PolyShape", "cpPolyShape");
    c.constructorNative(&constructObject<Self, decltype(o::polyShapeNew), 0, Body, Vertices, cpVect>);
    c.method("getNumVerts", o::polyShapeGetNumVerts);
    c.method("getVert", o::polyShapeGetVert);
}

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
    for (bind::ClassRegistration registration : kClasses)
        if (!registration(module)) return false;
    return true;
}

} // namespace kite::cpbind
