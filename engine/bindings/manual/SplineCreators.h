#pragma once

#include "bindings/MozJS.h"

namespace kite {
class BezierBy;
class BezierTo;
class CardinalSplineBy;
class CardinalSplineTo;
class CatmullRomBy;
class CatmullRomTo;
} // namespace kite

// Bezier and spline actions from script arrays of points. create is one template over the
// action class; initWithDuration of the Catmull-Rom prototypes is one function.
namespace kite::manual {

template <class Action>
bool js_BezierActions_create(JSContext* cx, unsigned argc, JS::Value* vp);
template <class Action>
bool js_BezierActions_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp);
template <class Action>
bool js_CardinalSplineActions_create(JSContext* cx, unsigned argc, JS::Value* vp);
template <class Action>
bool js_CatmullRomActions_create(JSContext* cx, unsigned argc, JS::Value* vp);

} // namespace kite::manual

bool js_kite_CardinalSplineTo_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CatmullRomActions_initWithDuration(JSContext* cx, unsigned argc, JS::Value* vp);
