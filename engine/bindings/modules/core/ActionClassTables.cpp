// Class entries of the actions that the hand-written layer extends: name, parent and
// constructor kind; their methods come with their own tables.
#include "bindings/manual/CallFuncBindings.h"
#include "bindings/manual/SplineCreators.h"
#include "bindings/modules/core/CoreModule.h"

#include "actions/BezierActions.h"
#include "actions/CallFunc.h"
#include "actions/CardinalSpline.h"
#include "core/Action.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ActionInstant, declareActionInstant) {
    c.parent<FiniteTimeAction>();
    c.refusingConstructor();
}

KITE_CLASS(CoreModule, BezierBy, declareBezierBy) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.sharedStatic("create", manual::js_BezierActions_create<BezierBy>, 2);
    c.shared("initWithDuration", manual::js_BezierActions_initWithDuration<BezierBy>, 2);
}

KITE_CLASS(CoreModule, BezierTo, declareBezierTo) {
    c.parent<BezierBy>();
    c.constructor<>();
    c.sharedStatic("create", manual::js_BezierActions_create<BezierTo>, 2);
    c.shared("initWithDuration", manual::js_BezierActions_initWithDuration<BezierTo>, 2);
}

// The control points of a spline as a script array of {x, y}; null for a spline without points
// (the point array has no script class of its own).
struct SplinePoints {
    const PointArray* points;
};
template <>
struct DefaultResult<SplinePoints> {
    static bool write(JSContext* cx, SplinePoints v, JS::MutableHandleValue out) {
        out.setNull();
        if (!v.points) return true;
        JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
        if (!array) return false;
        JS::RootedValue point(cx);
        for (ssize_t i = 0; i < v.points->count(); ++i) {
            point = ccpoint_to_jsval(cx, v.points->getControlPoint(i));
            if (!JS_SetElement(cx, array, uint32_t(i), point)) return false;
        }
        out.setObject(*array);
        return true;
    }
};

KITE_CLASS(CoreModule, CardinalSplineTo, declareCardinalSplineTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("getPoints", "getPoints", [](CardinalSplineTo& s) { return SplinePoints{s.getPoints()}; });
    c.method("updatePosition", KITE_FN(&Self::updatePosition));
    c.sharedStatic("create", manual::js_CardinalSplineActions_create<CardinalSplineTo>, 2);
    c.shared("initWithDuration", js_kite_CardinalSplineTo_initWithDuration, 3);
}

KITE_CLASS(CoreModule, CardinalSplineBy, declareCardinalSplineBy) {
    c.parent<CardinalSplineTo>();
    c.constructor<>();
    c.sharedStatic("create", manual::js_CardinalSplineActions_create<CardinalSplineBy>, 2);
}

KITE_CLASS(CoreModule, CatmullRomTo, declareCatmullRomTo) {
    c.parent<CardinalSplineTo>();
    c.unavailableConstructor();
    c.sharedStatic("create", manual::js_CatmullRomActions_create<CatmullRomTo>, 2);
    c.shared("initWithDuration", js_CatmullRomActions_initWithDuration, 2);
}

KITE_CLASS(CoreModule, CatmullRomBy, declareCatmullRomBy) {
    c.parent<CardinalSplineBy>();
    c.unavailableConstructor();
    c.sharedStatic("create", manual::js_CatmullRomActions_create<CatmullRomBy>, 2);
    c.shared("initWithDuration", js_CatmullRomActions_initWithDuration, 2);
}

// The script class "CallFunc" stands for the node-taking native, under "_CallFunc".
KITE_CLASS(CoreModule, CallFuncN, declareCallFunc) {
    c.name("CallFunc");
    c.parent<CallFunc>();
    c.constructor<>();
    c.sharedStatic("create", js_callFunc, 1);
    c.shared("initWithFunction", js_kite_CallFunc_initWithFunction, 1);
}

} // namespace kite::bind
