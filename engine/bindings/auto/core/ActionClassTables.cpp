// Class entries of the actions that the hand-written layer extends: name, parent and
// constructor kind; their methods come with their own tables.
#include "bindings/auto/core/CoreModule.h"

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
}

KITE_CLASS(CoreModule, BezierTo, declareBezierTo) {
    c.parent<BezierBy>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, CardinalSplineTo, declareCardinalSplineTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, CardinalSplineBy, declareCardinalSplineBy) {
    c.parent<CardinalSplineTo>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, CatmullRomTo, declareCatmullRomTo) {
    c.parent<CardinalSplineTo>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, CatmullRomBy, declareCatmullRomBy) {
    c.parent<CardinalSplineBy>();
    c.constructor<>();
}

// The script class "CallFunc" stands for the node-taking native, under "_CallFunc".
KITE_CLASS(CoreModule, CallFuncN, declareCallFunc) {
    c.name("CallFunc");
    c.parent<CallFunc>();
    c.constructor<>();
}

} // namespace kite::bind
