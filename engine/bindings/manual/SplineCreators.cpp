/*
 * Creates and initialises Bezier, cardinal spline and Catmull-Rom actions from script arguments: a
 * duration, an array of points and, for cardinal splines, a tension. The readers at the top turn
 * script values into native ones and report failure as false; the bindings turn that into a script
 * error. The create functions return the new action's script object, and the initialisers work on
 * the action behind this and return its boolean answer. The templates are defined here alone, so
 * the instantiations below them are what other code can link to.
 */
#include "bindings/manual/SplineCreators.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "actions/BezierActions.h"
#include "actions/CardinalSpline.h"
#include "actions/PointArray.h"

#include <memory>
#include <vector>

namespace kite::manual {

namespace {

// A script array of points; false when it is not one or an element is not a point.
bool readPoints(JSContext* cx, JS::HandleValue value, std::vector<Vec2>* out) {
    Vec2* points = nullptr;
    int count = 0;
    if (!jsval_to_ccarray_of_CCPoint(cx, value, &points, &count)) return false;
    // Takes over the converter's array at once, so it is freed with delete[] on return even if the
    // copy into the vector throws.
    std::unique_ptr<Vec2[]> owned(points);
    out->assign(points, points + count);
    return true;
}

// The Bezier path of three or more points; fewer cannot make one.
bool readBezier(JSContext* cx, JS::HandleValue value, BezierPath* path) {
    std::vector<Vec2> points;
    // The size is checked before elements 0 to 2 are read. Points after the third are ignored, so
    // an array of five gives the same path as its first three.
    if (!readPoints(cx, value, &points) || points.size() < 3) return false;
    path->controlPoint1 = points[0];
    path->controlPoint2 = points[1];
    path->endPosition = points[2];
    return true;
}

bool readSpline(JSContext* cx, JS::HandleValue value, PointArray** out) {
    std::vector<Vec2> points;
    if (!readPoints(cx, value, &points)) return false;
    // The caller's pointer is written only after the array exists and holds all the points; on
    // failure it keeps its null.
    PointArray* array = PointArray::create(ssize_t(points.size()));
    if (!array) return false;
    for (const Vec2& point : points) array->addControlPoint(point);
    *out = array;
    return true;
}

bool readFloat(JSContext* cx, JS::HandleValue value, float* out) {
    double number = 0;
    // Follows JavaScript's number conversion: the string "2.5" gives 2.5, and undefined gives NaN
    // and still succeeds. It fails when the conversion throws, for example on a symbol.
    if (!JS::ToNumber(cx, value, &number)) return false;
    *out = float(number);
    return true;
}

// The line is a parameter because __LINE__ used in here would name this helper for every caller.
bool argumentsFail(JSContext* cx, const char* function, int line,
                   const char* message = "Error processing arguments") {
    return fail(cx, function, message, kManualFile, line);
}

// Wraps the action as the call's result and returns true, so a binding can end with it.
template <class T>
bool returnObject(JSContext* cx, const JS::CallArgs& args, T* action) {
    args.rval().set(objectValue(cx, action));
    return true;
}

} // namespace

template <class Action>
bool js_BezierActions_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2) return failCount(cx, argc, 2);
    float duration = 0;
    // A failed number conversion has already left its own exception in the context, so false alone
    // passes that error on to script.
    if (!readFloat(cx, args[0], &duration)) return false;
    BezierPath path;
    // A short point array fails without raising anything itself, so the error has to be raised
    // here.
    if (!readBezier(cx, args[1], &path)) return argumentsFail(cx, "js_BezierActions_create", __LINE__);
    return returnObject(cx, args, Action::create(duration, path));
}

template <class Action>
bool js_BezierActions_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The object is checked before the count, so a call on the wrong kind of object reports that
    // even when the number of arguments is wrong too.
    Action* action = thisNative<Action>(cx, args);
    if (!action)
        return argumentsFail(cx, "js_BezierActions_initWithDuration", __LINE__,
                             "js_kite_Bezier_initWithDuration : Invalid Native Object");
    if (argc != 2) return failCount(cx, argc, 2, "js_kite_BezierTo_initWithDuration : ");
    float duration = 0;
    BezierPath path;
    // Nothing is applied to the action until both arguments have been read, so a bad one leaves it
    // as it was.
    if (!readFloat(cx, args[0], &duration) || !readBezier(cx, args[1], &path))
        return argumentsFail(cx, "js_BezierActions_initWithDuration", __LINE__,
                             "js_kite_Bezier_initWithDuration : Error processing arguments");
    // If the action refuses, script receives false as the result; no exception is raised.
    args.rval().setBoolean(action->initWithDuration(duration, path));
    return true;
}

template <class Action>
bool js_CardinalSplineActions_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3) return failCount(cx, argc, 3);
    float duration = 0, tension = 0;
    PointArray* points = nullptr;
    // Read in argument order, stopping at the first failure: if the points are bad, the tension is
    // never converted. All three cases share the one message below.
    const bool ok = readFloat(cx, args[0], &duration) && readSpline(cx, args[1], &points) &&
                    readFloat(cx, args[2], &tension);
    if (!ok) return argumentsFail(cx, "js_CardinalSplineActions_create", __LINE__);
    return returnObject(cx, args, Action::create(duration, points, tension));
}

template <class Action>
bool js_CatmullRomActions_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2) return failCount(cx, argc, 2);
    float duration = 0;
    // Catmull-Rom actions take two arguments, with no tension from script.
    PointArray* points = nullptr;
    if (!readFloat(cx, args[0], &duration) || !readSpline(cx, args[1], &points))
        return argumentsFail(cx, "js_CatmullRomActions_create", __LINE__);
    return returnObject(cx, args, Action::create(duration, points));
}

// An action class needs a line here for each template it uses; without one, code that names that
// binding compiles but does not link.
template bool js_BezierActions_create<BezierBy>(JSContext*, unsigned, JS::Value*);
template bool js_BezierActions_create<BezierTo>(JSContext*, unsigned, JS::Value*);
template bool js_BezierActions_initWithDuration<BezierBy>(JSContext*, unsigned, JS::Value*);
template bool js_BezierActions_initWithDuration<BezierTo>(JSContext*, unsigned, JS::Value*);
template bool js_CardinalSplineActions_create<CardinalSplineBy>(JSContext*, unsigned, JS::Value*);
template bool js_CardinalSplineActions_create<CardinalSplineTo>(JSContext*, unsigned, JS::Value*);
template bool js_CatmullRomActions_create<CatmullRomBy>(JSContext*, unsigned, JS::Value*);
template bool js_CatmullRomActions_create<CatmullRomTo>(JSContext*, unsigned, JS::Value*);

} // namespace kite::manual

// A single class is served, so this is a plain function outside the namespace; the using directive
// brings the readers above into reach.
bool js_kite_CardinalSplineTo_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp) {
    using namespace kite::manual;
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    constexpr const char* kName = "js_kite_CardinalSplineTo_initWithDuration";
    auto* action = thisNative<kite::CardinalSplineTo>(cx, args);
    if (!action)
        return fail(cx, kName, "js_kite_CardinalSplineTo_initWithDuration : Invalid Native Object",
                    kManualFile, __LINE__);
    if (argc != 3) return failCount(cx, argc, 3, "js_kite_CardinalSplineTo_initWithDuration : ");
    float duration = 0, tension = 0;
    kite::PointArray* points = nullptr;
    // The same order as in the create template: duration, points, then tension, and the action is
    // untouched unless all three succeed.
    const bool ok = readFloat(cx, args[0], &duration) && readSpline(cx, args[1], &points) &&
                    readFloat(cx, args[2], &tension);
    if (!ok)
        return fail(cx, kName, "js_kite_CardinalSplineTo_initWithDuration : Error processing arguments",
                    kManualFile, __LINE__);
    args.rval().setBoolean(action->initWithDuration(duration, points, tension));
    return true;
}

bool js_CatmullRomActions_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp) {
    using namespace kite::manual;
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    constexpr const char* kName = "js_CatmullRomActions_initWithDuration";
    // Both Catmull-Rom classes derive from the cardinal spline.
    auto* action = thisNative<kite::CardinalSplineTo>(cx, args);
    // The look-up through the base class would also accept a plain cardinal spline, so the object
    // must further prove to be one of the two Catmull-Rom classes. The null test comes first and
    // gives the same error.
    if (!action || (!dynamic_cast<kite::CatmullRomTo*>(action) && !dynamic_cast<kite::CatmullRomBy*>(action)))
        return fail(cx, kName, "js_kite_CatmullRom_initWithDuration : Invalid Native Object", kManualFile,
                    __LINE__);
    if (argc != 2) return failCount(cx, argc, 2, "js_kite_CatmullRom_initWithDuration : ");
    float duration = 0;
    kite::PointArray* points = nullptr;
    if (!readFloat(cx, args[0], &duration) || !readSpline(cx, args[1], &points))
        return fail(cx, kName, "js_kite_CatmullRom_initWithDuration : Error processing arguments",
                    kManualFile, __LINE__);
    // Calls the cardinal spline's initialiser with the tension fixed at 0.5, where the function
    // above takes it from the third argument.
    args.rval().setBoolean(action->initWithDuration(duration, points, 0.5f));
    return true;
}
