#include "bindings/chipmunk/CpOperations.h"

#include <algorithm>
#include <cstring>

// The generated functions of "cp": one row each, defined in the byte order of their library
// names.
namespace kite::cpbind {

namespace {

using bind::Fn;
namespace o = ops;

// Defines the rows sorted by library name.
class SortedFunctions : public bind::FunctionsBuilder<CpFunctions> {
public:
    using FunctionsBuilder::FunctionsBuilder;
    bool finishSorted() {
        std::stable_sort(_functions.begin(), _functions.end(), [](const Function& a, const Function& b) {
            return std::strcmp(a.entry->nativeName, b.entry->nativeName) < 0;
        });
        return finishFunctions();
    }
};

#define KITE_CP_ROW(script, library, ...) f.staticMethod(script, library, __VA_ARGS__)

void declareArbiterFunctions(SortedFunctions& f) {
    KITE_CP_ROW("arbiterGetCount", "cpArbiterGetCount", Fn<&cpArbiterGetCount>{});
    KITE_CP_ROW("arbiterGetDepth", "cpArbiterGetDepth", o::arbiterGetDepth);
    KITE_CP_ROW("arbiterGetElasticity", "cpArbiterGetElasticity", Fn<&cpArbiterGetRestitution>{});
    KITE_CP_ROW("arbiterGetFriction", "cpArbiterGetFriction", Fn<&cpArbiterGetFriction>{});
    KITE_CP_ROW("arbiterGetNormal", "cpArbiterGetNormal", o::arbiterGetNormal);
    KITE_CP_ROW("arbiterGetPoint", "cpArbiterGetPoint", o::arbiterGetPoint);
    KITE_CP_ROW("arbiterGetSurfaceVelocity", "cpArbiterGetSurfaceVelocity",
                Fn<&cpArbiterGetSurfaceVelocity>{});
    KITE_CP_ROW("arbiterIgnore", "cpArbiterIgnore", o::arbiterIgnore);
    KITE_CP_ROW("arbiterIsFirstContact", "cpArbiterIsFirstContact", Fn<&cpArbiterIsFirstContact>{});
    KITE_CP_ROW("arbiterSetElasticity", "cpArbiterSetElasticity", Fn<&cpArbiterSetRestitution>{});
    KITE_CP_ROW("arbiterSetFriction", "cpArbiterSetFriction", Fn<&cpArbiterSetFriction>{});
    KITE_CP_ROW("arbiterSetSurfaceVelocity", "cpArbiterSetSurfaceVelocity",
                Fn<&cpArbiterSetSurfaceVelocity>{});
    KITE_CP_ROW("arbiterTotalImpulse", "cpArbiterTotalImpulse", Fn<&cp::arbiterTotalImpulse>{});
    KITE_CP_ROW("arbiterTotalImpulseWithFriction", "cpArbiterTotalImpulseWithFriction",
                Fn<&cpArbiterTotalImpulse>{});
    KITE_CP_ROW("arbiterTotalKE", "cpArbiterTotalKE", Fn<&cpArbiterTotalKE>{});
}

void declareValueFunctions(SortedFunctions& f) {
    KITE_CP_ROW("areaForCircle", "cpAreaForCircle", Fn<&cpAreaForCircle>{});
    KITE_CP_ROW("areaForSegment", "cpAreaForSegment", Fn<&cpAreaForSegment>{});
    KITE_CP_ROW("bBArea", "cpBBArea", Fn<&cpBBArea>{});
    KITE_CP_ROW("bBClampVect", "cpBBClampVect", Fn<&cpBBClampVect>{});
    KITE_CP_ROW("bBContainsBB", "cpBBContainsBB", Fn<&cpBBContainsBB>{});
    KITE_CP_ROW("bBContainsVect", "cpBBContainsVect", Fn<&cpBBContainsVect>{});
    KITE_CP_ROW("bBExpand", "cpBBExpand", Fn<&cpBBExpand>{});
    KITE_CP_ROW("bBIntersects", "cpBBIntersects", Fn<&cpBBIntersects>{});
    KITE_CP_ROW("bBIntersectsSegment", "cpBBIntersectsSegment", Fn<&cpBBIntersectsSegment>{});
    KITE_CP_ROW("bBMerge", "cpBBMerge", Fn<&cpBBMerge>{});
    KITE_CP_ROW("bBMergedArea", "cpBBMergedArea", Fn<&cpBBMergedArea>{});
    KITE_CP_ROW("bBNew", "cpBBNew", Fn<&cpBBNew>{});
    KITE_CP_ROW("bBNewForCircle", "cpBBNewForCircle", Fn<&cpBBNewForCircle>{});
    KITE_CP_ROW("bBSegmentQuery", "cpBBSegmentQuery", Fn<&cpBBSegmentQuery>{});
    KITE_CP_ROW("bBWrapVect", "cpBBWrapVect", Fn<&cpBBWrapVect>{});
    KITE_CP_ROW("initChipmunk", "cpInitChipmunk", o::nothing);
    KITE_CP_ROW("momentForBox", "cpMomentForBox", Fn<&cpMomentForBox>{});
    KITE_CP_ROW("momentForBox2", "cpMomentForBox2", Fn<&cpMomentForBox2>{});
    KITE_CP_ROW("momentForCircle", "cpMomentForCircle", Fn<&cpMomentForCircle>{});
    KITE_CP_ROW("momentForSegment", "cpMomentForSegment", Fn<&cp::momentForSegment>{});
    KITE_CP_ROW("resetShapeIdCounter", "cpResetShapeIdCounter", o::nothing);
    KITE_CP_ROW("fabs", "cpfabs", Fn<&cpfabs>{});
    KITE_CP_ROW("fclamp", "cpfclamp", Fn<&cpfclamp>{});
    KITE_CP_ROW("fclamp01", "cpfclamp01", Fn<&cpfclamp01>{});
    KITE_CP_ROW("flerp", "cpflerp", Fn<&cpflerp>{});
    KITE_CP_ROW("flerpconst", "cpflerpconst", Fn<&cpflerpconst>{});
    KITE_CP_ROW("fmax", "cpfmax", Fn<&cpfmax>{});
    KITE_CP_ROW("fmin", "cpfmin", Fn<&cpfmin>{});
    KITE_CP_ROW("vadd", "cpvadd", Fn<&cpvadd>{});
    KITE_CP_ROW("vclamp", "cpvclamp", Fn<&cpvclamp>{});
    KITE_CP_ROW("vcross", "cpvcross", Fn<&cpvcross>{});
    KITE_CP_ROW("vdist", "cpvdist", Fn<&cpvdist>{});
    KITE_CP_ROW("vdistsq", "cpvdistsq", Fn<&cpvdistsq>{});
    KITE_CP_ROW("vdot", "cpvdot", Fn<&cpvdot>{});
    KITE_CP_ROW("veql", "cpveql", Fn<&cpveql>{});
    KITE_CP_ROW("vforangle", "cpvforangle", Fn<&cpvforangle>{});
    KITE_CP_ROW("vlength", "cpvlength", Fn<&cpvlength>{});
    KITE_CP_ROW("vlengthsq", "cpvlengthsq", Fn<&cpvlengthsq>{});
    KITE_CP_ROW("vlerp", "cpvlerp", Fn<&cpvlerp>{});
    KITE_CP_ROW("vlerpconst", "cpvlerpconst", Fn<&cpvlerpconst>{});
    KITE_CP_ROW("vmult", "cpvmult", Fn<&cpvmult>{});
    KITE_CP_ROW("vnear", "cpvnear", Fn<&cpvnear>{});
    KITE_CP_ROW("vneg", "cpvneg", Fn<&cpvneg>{});
    KITE_CP_ROW("vnormalize", "cpvnormalize", Fn<&cpvnormalize>{});
    KITE_CP_ROW("vnormalize_safe", "cpvnormalize_safe", Fn<&cpvnormalize>{});
    KITE_CP_ROW("vperp", "cpvperp", Fn<&cpvperp>{});
    KITE_CP_ROW("vproject", "cpvproject", Fn<&cpvproject>{});
    KITE_CP_ROW("vrotate", "cpvrotate", Fn<&cpvrotate>{});
    KITE_CP_ROW("vrperp", "cpvrperp", Fn<&cpvrperp>{});
    KITE_CP_ROW("vslerp", "cpvslerp", Fn<&cpvslerp>{});
    KITE_CP_ROW("vslerpconst", "cpvslerpconst", Fn<&cpvslerpconst>{});
    KITE_CP_ROW("vsub", "cpvsub", Fn<&cpvsub>{});
    KITE_CP_ROW("vtoangle", "cpvtoangle", Fn<&cpvtoangle>{});
    KITE_CP_ROW("vunrotate", "cpvunrotate", Fn<&cpvunrotate>{});
}

void declareBodyFunctions(SortedFunctions& f) {
    KITE_CP_ROW("bodyActivate", "cpBodyActivate", Fn<&cpBodyActivate>{});
    KITE_CP_ROW("bodyActivateStatic", "cpBodyActivateStatic", o::bodyActivateStatic);
    KITE_CP_ROW("bodyApplyForce", "cpBodyApplyForce", o::bodyApplyForce);
    KITE_CP_ROW("bodyApplyImpulse", "cpBodyApplyImpulse", o::bodyApplyImpulse);
    KITE_CP_ROW("bodyDestroy", "cpBodyDestroy", o::bodyDestroy);
    KITE_CP_ROW("bodyFree", "cpBodyFree", o::bodyFree);
    KITE_CP_ROW("bodyGetAngVel", "cpBodyGetAngVel", Fn<&cp::bodyGetAngVel>{});
    KITE_CP_ROW("bodyGetAngVelLimit", "cpBodyGetAngVelLimit", Fn<&cp::bodyGetAngVelLimit>{});
    KITE_CP_ROW("bodyGetAngle", "cpBodyGetAngle", Fn<&cpBodyGetAngle>{});
    KITE_CP_ROW("bodyGetForce", "cpBodyGetForce", Fn<&cpBodyGetForce>{});
    KITE_CP_ROW("bodyGetMass", "cpBodyGetMass", Fn<&cpBodyGetMass>{});
    KITE_CP_ROW("bodyGetMoment", "cpBodyGetMoment", Fn<&cpBodyGetMoment>{});
    KITE_CP_ROW("bodyGetPos", "cpBodyGetPos", Fn<&cp::bodyGetPos>{});
    KITE_CP_ROW("bodyGetRot", "cpBodyGetRot", Fn<&cp::bodyGetRot>{});
    KITE_CP_ROW("bodyGetSpace", "cpBodyGetSpace", Fn<&cpBodyGetSpace>{});
    KITE_CP_ROW("bodyGetTorque", "cpBodyGetTorque", Fn<&cpBodyGetTorque>{});
    KITE_CP_ROW("bodyGetVel", "cpBodyGetVel", Fn<&cp::bodyGetVel>{});
    KITE_CP_ROW("bodyGetVelAtLocalPoint", "cpBodyGetVelAtLocalPoint", Fn<&cp::bodyGetVelAtLocalPoint>{});
    KITE_CP_ROW("bodyGetVelAtWorldPoint", "cpBodyGetVelAtWorldPoint", Fn<&cp::bodyGetVelAtWorldPoint>{});
    KITE_CP_ROW("bodyGetVelLimit", "cpBodyGetVelLimit", Fn<&cp::bodyGetVelLimit>{});
    KITE_CP_ROW("bodyInit", "cpBodyInit", o::bodyInit);
    KITE_CP_ROW("bodyInitStatic", "cpBodyInitStatic", o::bodyInitStatic);
    KITE_CP_ROW("bodyIsRogue", "cpBodyIsRogue", o::bodyIsRogue);
    KITE_CP_ROW("bodyIsSleeping", "cpBodyIsSleeping", o::bodyIsSleeping);
    KITE_CP_ROW("bodyIsStatic", "cpBodyIsStatic", o::bodyIsStatic);
    KITE_CP_ROW("bodyKineticEnergy", "cpBodyKineticEnergy", Fn<&cpBodyKineticEnergy>{});
    KITE_CP_ROW("bodyLocal2World", "cpBodyLocal2World", Fn<&cp::bodyLocal2World>{});
    KITE_CP_ROW("bodyNew", "cpBodyNew", o::bodyNew);
    KITE_CP_ROW("bodyNewStatic", "cpBodyNewStatic", o::bodyNewStatic);
    KITE_CP_ROW("bodyResetForces", "cpBodyResetForces", Fn<&cp::bodyResetForces>{});
    KITE_CP_ROW("bodySetAngVel", "cpBodySetAngVel", o::bodySetAngVel);
    KITE_CP_ROW("bodySetAngVelLimit", "cpBodySetAngVelLimit", Fn<&cp::bodySetAngVelLimit>{});
    KITE_CP_ROW("bodySetAngle", "cpBodySetAngle", o::bodySetAngle);
    KITE_CP_ROW("bodySetForce", "cpBodySetForce", o::bodySetForce);
    KITE_CP_ROW("bodySetMass", "cpBodySetMass", o::bodySetMass);
    KITE_CP_ROW("bodySetMoment", "cpBodySetMoment", o::bodySetMoment);
    KITE_CP_ROW("bodySetPos", "cpBodySetPos", o::bodySetPos);
    KITE_CP_ROW("bodySetTorque", "cpBodySetTorque", o::bodySetTorque);
    KITE_CP_ROW("bodySetVel", "cpBodySetVel", o::bodySetVel);
    KITE_CP_ROW("bodySetVelLimit", "cpBodySetVelLimit", Fn<&cp::bodySetVelLimit>{});
    KITE_CP_ROW("bodySleep", "cpBodySleep", o::bodySleep);
    KITE_CP_ROW("bodySleepWithGroup", "cpBodySleepWithGroup", o::bodySleepWithGroup);
    KITE_CP_ROW("bodyUpdatePosition", "cpBodyUpdatePosition", o::bodyUpdatePosition);
    KITE_CP_ROW("bodyUpdateVelocity", "cpBodyUpdateVelocity", o::bodyUpdateVelocity);
    KITE_CP_ROW("bodyWorld2Local", "cpBodyWorld2Local", Fn<&cp::bodyWorld2Local>{});
}

void declareShapeFunctions(SortedFunctions& f) {
    KITE_CP_ROW("boxShapeNew", "cpBoxShapeNew", o::boxShapeNew);
    KITE_CP_ROW("boxShapeNew2", "cpBoxShapeNew2", o::boxShapeNew2);
    KITE_CP_ROW("circleShapeGetOffset", "cpCircleShapeGetOffset", o::circleShapeGetOffset);
    KITE_CP_ROW("circleShapeGetRadius", "cpCircleShapeGetRadius", o::circleShapeGetRadius);
    KITE_CP_ROW("circleShapeNew", "cpCircleShapeNew", o::circleShapeNew);
    KITE_CP_ROW("polyShapeGetNumVerts", "cpPolyShapeGetNumVerts", o::polyShapeGetNumVerts);
    KITE_CP_ROW("polyShapeGetVert", "cpPolyShapeGetVert", o::polyShapeGetVert);
    KITE_CP_ROW("segmentShapeGetA", "cpSegmentShapeGetA", o::segmentShapeGetA);
    KITE_CP_ROW("segmentShapeGetB", "cpSegmentShapeGetB", o::segmentShapeGetB);
    KITE_CP_ROW("segmentShapeGetNormal", "cpSegmentShapeGetNormal", o::segmentShapeGetNormal);
    KITE_CP_ROW("segmentShapeGetRadius", "cpSegmentShapeGetRadius", o::segmentShapeGetRadius);
    KITE_CP_ROW("segmentShapeNew", "cpSegmentShapeNew", o::segmentShapeNew);
    KITE_CP_ROW("segmentShapeSetNeighbors", "cpSegmentShapeSetNeighbors", o::segmentShapeSetNeighbors);
    KITE_CP_ROW("shapeCacheBB", "cpShapeCacheBB", Fn<&cpShapeCacheBB>{});
    KITE_CP_ROW("shapeDestroy", "cpShapeDestroy", o::shapeDestroy);
    KITE_CP_ROW("shapeFree", "cpShapeFree", o::shapeFree);
    KITE_CP_ROW("shapeGetBB", "cpShapeGetBB", Fn<&cpShapeGetBB>{});
    KITE_CP_ROW("shapeGetBody", "cpShapeGetBody", Fn<&cpShapeGetBody>{});
    KITE_CP_ROW("shapeGetCollisionType", "cpShapeGetCollisionType", Fn<&cpShapeGetCollisionType>{});
    KITE_CP_ROW("shapeGetElasticity", "cpShapeGetElasticity", Fn<&cpShapeGetElasticity>{});
    KITE_CP_ROW("shapeGetFriction", "cpShapeGetFriction", Fn<&cpShapeGetFriction>{});
    KITE_CP_ROW("shapeGetGroup", "cpShapeGetGroup", o::shapeGetGroup);
    KITE_CP_ROW("shapeGetLayers", "cpShapeGetLayers", o::shapeGetLayers);
    KITE_CP_ROW("shapeGetSensor", "cpShapeGetSensor", o::shapeGetSensor);
    KITE_CP_ROW("shapeGetSpace", "cpShapeGetSpace", Fn<&cpShapeGetSpace>{});
    KITE_CP_ROW("shapeGetSurfaceVelocity", "cpShapeGetSurfaceVelocity", Fn<&cpShapeGetSurfaceVelocity>{});
    KITE_CP_ROW("shapePointQuery", "cpShapePointQuery", o::shapePointQuery);
    KITE_CP_ROW("shapeSetBody", "cpShapeSetBody", o::shapeSetBody);
    KITE_CP_ROW("shapeSetCollisionType", "cpShapeSetCollisionType", Fn<&cpShapeSetCollisionType>{});
    KITE_CP_ROW("shapeSetElasticity", "cpShapeSetElasticity", o::shapeSetElasticity);
    KITE_CP_ROW("shapeSetFriction", "cpShapeSetFriction", o::shapeSetFriction);
    KITE_CP_ROW("shapeSetGroup", "cpShapeSetGroup", o::shapeSetGroup);
    KITE_CP_ROW("shapeSetLayers", "cpShapeSetLayers", o::shapeSetLayers);
    KITE_CP_ROW("shapeSetSensor", "cpShapeSetSensor", o::shapeSetSensor);
    KITE_CP_ROW("shapeSetSurfaceVelocity", "cpShapeSetSurfaceVelocity", Fn<&cpShapeSetSurfaceVelocity>{});
    KITE_CP_ROW("shapeUpdate", "cpShapeUpdate", o::shapeUpdate);
}

void declareConstraintFunctions(SortedFunctions& f) {
    KITE_CP_ROW("constraintActivateBodies", "cpConstraintActivateBodies",
                Fn<&cp::constraintActivateBodies>{});
    KITE_CP_ROW("constraintDestroy", "cpConstraintDestroy", o::constraintDestroy);
    KITE_CP_ROW("constraintFree", "cpConstraintFree", o::constraintFree);
    KITE_CP_ROW("constraintGetA", "cpConstraintGetA", Fn<&cpConstraintGetBodyA>{});
    KITE_CP_ROW("constraintGetB", "cpConstraintGetB", Fn<&cpConstraintGetBodyB>{});
    KITE_CP_ROW("constraintGetErrorBias", "cpConstraintGetErrorBias", Fn<&cpConstraintGetErrorBias>{});
    KITE_CP_ROW("constraintGetImpulse", "cpConstraintGetImpulse", Fn<&cpConstraintGetImpulse>{});
    KITE_CP_ROW("constraintGetMaxBias", "cpConstraintGetMaxBias", Fn<&cpConstraintGetMaxBias>{});
    KITE_CP_ROW("constraintGetMaxForce", "cpConstraintGetMaxForce", Fn<&cpConstraintGetMaxForce>{});
    KITE_CP_ROW("constraintGetSpace", "cpConstraintGetSpace", Fn<&cpConstraintGetSpace>{});
    KITE_CP_ROW("constraintSetErrorBias", "cpConstraintSetErrorBias", o::constraintSetErrorBias);
    KITE_CP_ROW("constraintSetMaxBias", "cpConstraintSetMaxBias", o::constraintSetMaxBias);
    KITE_CP_ROW("constraintSetMaxForce", "cpConstraintSetMaxForce", o::constraintSetMaxForce);
#define KITE_CP_KIND(script, library) KITE_CP_ROW(#script, #library, o::script);
    KITE_CP_KIND(dampedRotarySpringGetDamping, cpDampedRotarySpringGetDamping)
    KITE_CP_KIND(dampedRotarySpringGetRestAngle, cpDampedRotarySpringGetRestAngle)
    KITE_CP_KIND(dampedRotarySpringGetStiffness, cpDampedRotarySpringGetStiffness)
    KITE_CP_KIND(dampedRotarySpringNew, cpDampedRotarySpringNew)
    KITE_CP_KIND(dampedRotarySpringSetDamping, cpDampedRotarySpringSetDamping)
    KITE_CP_KIND(dampedRotarySpringSetRestAngle, cpDampedRotarySpringSetRestAngle)
    KITE_CP_KIND(dampedRotarySpringSetStiffness, cpDampedRotarySpringSetStiffness)
    KITE_CP_KIND(dampedSpringGetAnchr1, cpDampedSpringGetAnchr1)
    KITE_CP_KIND(dampedSpringGetAnchr2, cpDampedSpringGetAnchr2)
    KITE_CP_KIND(dampedSpringGetDamping, cpDampedSpringGetDamping)
    KITE_CP_KIND(dampedSpringGetRestLength, cpDampedSpringGetRestLength)
    KITE_CP_KIND(dampedSpringGetStiffness, cpDampedSpringGetStiffness)
    KITE_CP_KIND(dampedSpringNew, cpDampedSpringNew)
    KITE_CP_KIND(dampedSpringSetAnchr1, cpDampedSpringSetAnchr1)
    KITE_CP_KIND(dampedSpringSetAnchr2, cpDampedSpringSetAnchr2)
    KITE_CP_KIND(dampedSpringSetDamping, cpDampedSpringSetDamping)
    KITE_CP_KIND(dampedSpringSetRestLength, cpDampedSpringSetRestLength)
    KITE_CP_KIND(dampedSpringSetStiffness, cpDampedSpringSetStiffness)
    KITE_CP_KIND(gearJointGetPhase, cpGearJointGetPhase)
    KITE_CP_KIND(gearJointGetRatio, cpGearJointGetRatio)
    KITE_CP_KIND(gearJointNew, cpGearJointNew)
    KITE_CP_KIND(gearJointSetPhase, cpGearJointSetPhase)
    KITE_CP_KIND(gearJointSetRatio, cpGearJointSetRatio)
    KITE_CP_KIND(grooveJointGetAnchr2, cpGrooveJointGetAnchr2)
    KITE_CP_KIND(grooveJointGetGrooveA, cpGrooveJointGetGrooveA)
    KITE_CP_KIND(grooveJointGetGrooveB, cpGrooveJointGetGrooveB)
    KITE_CP_KIND(grooveJointNew, cpGrooveJointNew)
    KITE_CP_KIND(grooveJointSetAnchr2, cpGrooveJointSetAnchr2)
    KITE_CP_KIND(grooveJointSetGrooveA, cpGrooveJointSetGrooveA)
    KITE_CP_KIND(grooveJointSetGrooveB, cpGrooveJointSetGrooveB)
    KITE_CP_KIND(pinJointGetAnchr1, cpPinJointGetAnchr1)
    KITE_CP_KIND(pinJointGetAnchr2, cpPinJointGetAnchr2)
    KITE_CP_KIND(pinJointGetDist, cpPinJointGetDist)
    KITE_CP_KIND(pinJointNew, cpPinJointNew)
    KITE_CP_KIND(pinJointSetAnchr1, cpPinJointSetAnchr1)
    KITE_CP_KIND(pinJointSetAnchr2, cpPinJointSetAnchr2)
    KITE_CP_KIND(pinJointSetDist, cpPinJointSetDist)
    KITE_CP_KIND(pivotJointGetAnchr1, cpPivotJointGetAnchr1)
    KITE_CP_KIND(pivotJointGetAnchr2, cpPivotJointGetAnchr2)
    f.staticMethod("pivotJointNew", "cpPivotJointNew", o::pivotJointNew, bind::Defaults<1>{});
    KITE_CP_KIND(pivotJointNew2, cpPivotJointNew2)
    KITE_CP_KIND(pivotJointSetAnchr1, cpPivotJointSetAnchr1)
    KITE_CP_KIND(pivotJointSetAnchr2, cpPivotJointSetAnchr2)
    KITE_CP_KIND(ratchetJointGetAngle, cpRatchetJointGetAngle)
    KITE_CP_KIND(ratchetJointGetPhase, cpRatchetJointGetPhase)
    KITE_CP_KIND(ratchetJointGetRatchet, cpRatchetJointGetRatchet)
    KITE_CP_KIND(ratchetJointNew, cpRatchetJointNew)
    KITE_CP_KIND(ratchetJointSetAngle, cpRatchetJointSetAngle)
    KITE_CP_KIND(ratchetJointSetPhase, cpRatchetJointSetPhase)
    KITE_CP_KIND(ratchetJointSetRatchet, cpRatchetJointSetRatchet)
    KITE_CP_KIND(rotaryLimitJointGetMax, cpRotaryLimitJointGetMax)
    KITE_CP_KIND(rotaryLimitJointGetMin, cpRotaryLimitJointGetMin)
    KITE_CP_KIND(rotaryLimitJointNew, cpRotaryLimitJointNew)
    KITE_CP_KIND(rotaryLimitJointSetMax, cpRotaryLimitJointSetMax)
    KITE_CP_KIND(rotaryLimitJointSetMin, cpRotaryLimitJointSetMin)
    KITE_CP_KIND(simpleMotorGetRate, cpSimpleMotorGetRate)
    KITE_CP_KIND(simpleMotorNew, cpSimpleMotorNew)
    KITE_CP_KIND(simpleMotorSetRate, cpSimpleMotorSetRate)
    KITE_CP_KIND(slideJointGetAnchr1, cpSlideJointGetAnchr1)
    KITE_CP_KIND(slideJointGetAnchr2, cpSlideJointGetAnchr2)
    KITE_CP_KIND(slideJointGetMax, cpSlideJointGetMax)
    KITE_CP_KIND(slideJointGetMin, cpSlideJointGetMin)
    KITE_CP_KIND(slideJointNew, cpSlideJointNew)
    KITE_CP_KIND(slideJointSetAnchr1, cpSlideJointSetAnchr1)
    KITE_CP_KIND(slideJointSetAnchr2, cpSlideJointSetAnchr2)
    KITE_CP_KIND(slideJointSetMax, cpSlideJointSetMax)
    KITE_CP_KIND(slideJointSetMin, cpSlideJointSetMin)
#undef KITE_CP_KIND
}

void declareSpaceFunctions(SortedFunctions& f) {
    KITE_CP_ROW("spaceActivateShapesTouchingShape", "cpSpaceActivateShapesTouchingShape",
                o::spaceActivateShapesTouchingShape);
    KITE_CP_ROW("spaceAddBody", "cpSpaceAddBody", o::addMember<&addBody, cpBody>);
    KITE_CP_ROW("spaceAddConstraint", "cpSpaceAddConstraint", o::addMember<&addConstraint, cpConstraint>);
    KITE_CP_ROW("spaceAddShape", "cpSpaceAddShape", o::addMember<&addShape, cpShape>);
    KITE_CP_ROW("spaceAddStaticShape", "cpSpaceAddStaticShape", o::addMember<&addShape, cpShape>);
    KITE_CP_ROW("spaceContainsBody", "cpSpaceContainsBody", Fn<&cpSpaceContainsBody>{});
    KITE_CP_ROW("spaceContainsConstraint", "cpSpaceContainsConstraint", Fn<&cpSpaceContainsConstraint>{});
    KITE_CP_ROW("spaceContainsShape", "cpSpaceContainsShape", Fn<&cpSpaceContainsShape>{});
    KITE_CP_ROW("spaceDestroy", "cpSpaceDestroy", o::spaceDestroy);
    KITE_CP_ROW("spaceFree", "cpSpaceFree", o::spaceFree);
    KITE_CP_ROW("spaceGetCollisionBias", "cpSpaceGetCollisionBias", Fn<&cpSpaceGetCollisionBias>{});
    KITE_CP_ROW("spaceGetCollisionPersistence", "cpSpaceGetCollisionPersistence",
                Fn<&cpSpaceGetCollisionPersistence>{});
    KITE_CP_ROW("spaceGetCollisionSlop", "cpSpaceGetCollisionSlop", Fn<&cpSpaceGetCollisionSlop>{});
    KITE_CP_ROW("spaceGetCurrentTimeStep", "cpSpaceGetCurrentTimeStep", Fn<&cpSpaceGetCurrentTimeStep>{});
    KITE_CP_ROW("spaceGetDamping", "cpSpaceGetDamping", Fn<&cpSpaceGetDamping>{});
    KITE_CP_ROW("spaceGetEnableContactGraph", "cpSpaceGetEnableContactGraph", o::spaceGetEnableContactGraph);
    KITE_CP_ROW("spaceGetGravity", "cpSpaceGetGravity", Fn<&cpSpaceGetGravity>{});
    KITE_CP_ROW("spaceGetIdleSpeedThreshold", "cpSpaceGetIdleSpeedThreshold",
                Fn<&cpSpaceGetIdleSpeedThreshold>{});
    KITE_CP_ROW("spaceGetIterations", "cpSpaceGetIterations", Fn<&cpSpaceGetIterations>{});
    KITE_CP_ROW("spaceGetSleepTimeThreshold", "cpSpaceGetSleepTimeThreshold",
                Fn<&cpSpaceGetSleepTimeThreshold>{});
    KITE_CP_ROW("spaceGetStaticBody", "cpSpaceGetStaticBody", Fn<&cpSpaceGetStaticBody>{});
    KITE_CP_ROW("spaceInit", "cpSpaceInit", o::spaceInit);
    KITE_CP_ROW("spaceIsLocked", "cpSpaceIsLocked", o::spaceIsLocked);
    KITE_CP_ROW("spaceNew", "cpSpaceNew", o::spaceNew);
    KITE_CP_ROW("spacePointQueryFirst", "cpSpacePointQueryFirst", o::spacePointQueryFirst);
    KITE_CP_ROW("spaceReindexShape", "cpSpaceReindexShape", o::spaceReindexShape);
    KITE_CP_ROW("spaceReindexShapesForBody", "cpSpaceReindexShapesForBody", o::spaceReindexShapesForBody);
    KITE_CP_ROW("spaceReindexStatic", "cpSpaceReindexStatic", o::spaceReindexStatic);
    KITE_CP_ROW("spaceRemoveBody", "cpSpaceRemoveBody", o::removeMember<&removeBody, cpBody>);
    KITE_CP_ROW("spaceRemoveConstraint", "cpSpaceRemoveConstraint",
                o::removeMember<&removeConstraint, cpConstraint>);
    KITE_CP_ROW("spaceRemoveShape", "cpSpaceRemoveShape", o::removeMember<&removeShape, cpShape>);
    KITE_CP_ROW("spaceRemoveStaticShape", "cpSpaceRemoveStaticShape", o::removeMember<&removeShape, cpShape>);
    KITE_CP_ROW("spaceSetCollisionBias", "cpSpaceSetCollisionBias", Fn<&cpSpaceSetCollisionBias>{});
    KITE_CP_ROW("spaceSetCollisionPersistence", "cpSpaceSetCollisionPersistence",
                Fn<&cpSpaceSetCollisionPersistence>{});
    KITE_CP_ROW("spaceSetCollisionSlop", "cpSpaceSetCollisionSlop", Fn<&cpSpaceSetCollisionSlop>{});
    KITE_CP_ROW("spaceSetDamping", "cpSpaceSetDamping", o::spaceSetDamping);
    KITE_CP_ROW("spaceSetEnableContactGraph", "cpSpaceSetEnableContactGraph", o::spaceSetEnableContactGraph);
    KITE_CP_ROW("spaceSetGravity", "cpSpaceSetGravity", Fn<&cpSpaceSetGravity>{});
    KITE_CP_ROW("spaceSetIdleSpeedThreshold", "cpSpaceSetIdleSpeedThreshold",
                Fn<&cpSpaceSetIdleSpeedThreshold>{});
    KITE_CP_ROW("spaceSetIterations", "cpSpaceSetIterations", o::spaceSetIterations);
    KITE_CP_ROW("spaceSetSleepTimeThreshold", "cpSpaceSetSleepTimeThreshold",
                Fn<&cpSpaceSetSleepTimeThreshold>{});
    KITE_CP_ROW("spaceStep", "cpSpaceStep", o::spaceStep);
    KITE_CP_ROW("spaceUseSpatialHash", "cpSpaceUseSpatialHash", o::spaceUseSpatialHash);
}

#undef KITE_CP_ROW

} // namespace

bool defineFunctions(bind::ModuleContext& module) {
    SortedFunctions f(module);
    declareArbiterFunctions(f);
    declareValueFunctions(f);
    declareBodyFunctions(f);
    declareShapeFunctions(f);
    declareConstraintFunctions(f);
    declareSpaceFunctions(f);
    return f.finishSorted();
}

} // namespace kite::cpbind
