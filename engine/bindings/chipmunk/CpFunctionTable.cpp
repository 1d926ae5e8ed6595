/*
 * Builds the functions of the script object "cp" in three steps that share one builder: value
 * functions, the two box shape makers, and the functions drawn from the class member lists. Each
 * row gives a script name, a library name and the callable. Rows are only collected at first;
 * finishSorted then orders the whole set by library name and defines it, so it has to be called
 * once, after the last row has been added.
 */
#include "bindings/chipmunk/CpOperations.h"

#include <algorithm>
#include <cstring>

// The generated functions of "cp": those of the classes' members from their member lists
// (members/<Class>.inc), the rest one row each below; defined in the byte order of their library
// names.
namespace kite::cpbind {

namespace {

using bind::Fn;
namespace o = ops;

// Defines the rows sorted by library name.
class SortedFunctions : public bind::FunctionsBuilder<CpFunctions> {
public:
    using FunctionsBuilder::FunctionsBuilder;
    // Sorts the collected rows in place and then defines them. A row added after this call would
    // miss the sort.
    bool finishSorted() {
        // The order of declaration does not survive: cpBoxShapeNew, declared after all the value
        // functions, lands between cpBBWrapVect and cpInitChipmunk. Because the sort is stable,
        // rows with equal library names would keep the order in which they were added.
        std::stable_sort(_functions.begin(), _functions.end(), [](const Function& a, const Function& b) {
            // strcmp compares bytes, so capitals come before small letters: cpVersion-like names
            // with a capital after "cp" precede cpfabs and cpvadd.
            return std::strcmp(a.entry->nativeName, b.entry->nativeName) < 0;
        });
        // The result of defining the functions is passed up unchanged through defineFunctions.
        return finishFunctions();
    }
};

// Relies on a builder named f being in scope, so each function that uses it must call its
// parameter f.
#define KITE_CP_ROW(script, library, ...) f.staticMethod(script, library, __VA_ARGS__)

// Functions that need no object of a cp class: areas, moments, boxes, scalars and vectors. Fn
// carries the function's address as a template argument, so the row needs no list of argument
// types.
void declareValueFunctions(SortedFunctions& f) {
    KITE_CP_ROW("areaForCircle", "cpAreaForCircle", Fn<&cpAreaForCircle>{});
    KITE_CP_ROW("areaForSegment", "cpAreaForSegment", Fn<&cpAreaForSegment>{});
    // The script name is the library name without "cp" and with its first letter made small. That
    // is why cpBBArea becomes bBArea, while cpfabs simply becomes fabs.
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
    // Bound to the shared o::nothing instead of a library function, as is resetShapeIdCounter
    // below. Both names stay callable from scripts.
    KITE_CP_ROW("initChipmunk", "cpInitChipmunk", o::nothing);
    KITE_CP_ROW("momentForBox", "cpMomentForBox", Fn<&cpMomentForBox>{});
    KITE_CP_ROW("momentForBox2", "cpMomentForBox2", Fn<&cpMomentForBox2>{});
    KITE_CP_ROW("momentForCircle", "cpMomentForCircle", Fn<&cpMomentForCircle>{});
    // Goes to cp::momentForSegment instead of the library function whose name the row carries.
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
    // Bound to the same function as vnormalize, so the two script names give identical results.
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

// Box shapes have no class of their own in CpClassTables.cpp and so no member list to supply these
// rows; they are written out here.
void declareShapeFunctions(SortedFunctions& f) {
    KITE_CP_ROW("boxShapeNew", "cpBoxShapeNew", o::boxShapeNew);
    KITE_CP_ROW("boxShapeNew2", "cpBoxShapeNew2", o::boxShapeNew2);
}

// The members' functions: "<prefix><Name>", library name "cp<Prefix><Name>".
#define KITE_CP_MEMBER(method, Name, ...) f.staticMethod(KITE_CP_NAMES(Name), __VA_ARGS__);
// Like KITE_CP_MEMBER, this makes a static function from the row. The difference shows in
// CpClassTables.cpp, where MEMBER also makes a method and FUNCTION makes nothing.
#define KITE_CP_FUNCTION(Name, ...) f.staticMethod(KITE_CP_NAMES(Name), __VA_ARGS__);
// Rows for methods only. They are empty here, as are the raw rows below, but the definitions must
// exist because the member lists use these names.
#define KITE_CP_METHOD(...)
#define KITE_CP_RAW(...)

// Includes every member list that has one, with the macros now set to make functions instead of
// methods. Adding a class means adding a block here as well as a declare function and a table row
// in CpClassTables.cpp.
void declareMemberFunctions(SortedFunctions& f) {
// Expands to two arguments, the script name and the library name, by joining string literals: a
// row named Foo would give "constraintFoo" and "cpConstraintFoo". The row macros mention
// KITE_CP_NAMES without fixing its meaning, since it is looked up when a row expands. It therefore
// has to be defined before each include and undefined after it, so that the next class can set its
// own prefix.
#define KITE_CP_NAMES(Name) "constraint" #Name, "cpConstraint" #Name
#include "bindings/chipmunk/members/Constraint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "grooveJoint" #Name, "cpGrooveJoint" #Name
#include "bindings/chipmunk/members/GrooveJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "simpleMotor" #Name, "cpSimpleMotor" #Name
#include "bindings/chipmunk/members/SimpleMotor.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "pivotJoint" #Name, "cpPivotJoint" #Name
#include "bindings/chipmunk/members/PivotJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "pinJoint" #Name, "cpPinJoint" #Name
#include "bindings/chipmunk/members/PinJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "slideJoint" #Name, "cpSlideJoint" #Name
#include "bindings/chipmunk/members/SlideJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "gearJoint" #Name, "cpGearJoint" #Name
#include "bindings/chipmunk/members/GearJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "dampedRotarySpring" #Name, "cpDampedRotarySpring" #Name
#include "bindings/chipmunk/members/DampedRotarySpring.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "dampedSpring" #Name, "cpDampedSpring" #Name
#include "bindings/chipmunk/members/DampedSpring.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "ratchetJoint" #Name, "cpRatchetJoint" #Name
#include "bindings/chipmunk/members/RatchetJoint.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "rotaryLimitJoint" #Name, "cpRotaryLimitJoint" #Name
#include "bindings/chipmunk/members/RotaryLimitJoint.inc"
#undef KITE_CP_NAMES
// Although declared late, these functions sort ahead of cpAreaForCircle, because in "cpArb" and
// "cpAre" the letter b comes before e.
#define KITE_CP_NAMES(Name) "arbiter" #Name, "cpArbiter" #Name
#include "bindings/chipmunk/members/Arbiter.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "space" #Name, "cpSpace" #Name
#include "bindings/chipmunk/members/Space.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "body" #Name, "cpBody" #Name
#include "bindings/chipmunk/members/Body.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "shape" #Name, "cpShape" #Name
#include "bindings/chipmunk/members/Shape.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "circleShape" #Name, "cpCircleShape" #Name
#include "bindings/chipmunk/members/CircleShape.inc"
#undef KITE_CP_NAMES
#define KITE_CP_NAMES(Name) "segmentShape" #Name, "cpSegmentShape" #Name
#include "bindings/chipmunk/members/SegmentShape.inc"
#undef KITE_CP_NAMES
// The prefix is written twice, with a small first letter for scripts and with "cp" and a capital
// for the library. The two must agree, as nothing derives one from the other.
#define KITE_CP_NAMES(Name) "polyShape" #Name, "cpPolyShape" #Name
#include "bindings/chipmunk/members/PolyShape.inc"
#undef KITE_CP_NAMES
}

#undef KITE_CP_MEMBER
#undef KITE_CP_FUNCTION
#undef KITE_CP_METHOD
#undef KITE_CP_RAW

#undef KITE_CP_ROW

} // namespace

// Entry point for the "cp" functions. The three declare calls could run in any order as long as
// library names differ, since the sort decides the final order.
bool defineFunctions(bind::ModuleContext& module) {
    // One builder serves all three groups. With a builder for each, every group would be sorted
    // only within itself.
    SortedFunctions f(module);
    declareValueFunctions(f);
    declareShapeFunctions(f);
    declareMemberFunctions(f);
    return f.finishSorted();
}

} // namespace kite::cpbind
