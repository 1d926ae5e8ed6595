// The basic interval actions: rotate, move, skew, jump, scale, blink, fade, tint, delay,
// reverse time, animate and targeted actions.
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Animation.h"
#include "actions/Animate.h"
#include "actions/Blink.h"
#include "actions/DelayTime.h"
#include "actions/FadeActions.h"
#include "actions/JumpActions.h"
#include "actions/MoveActions.h"
#include "actions/ReverseTime.h"
#include "actions/RotateActions.h"
#include "actions/ScaleActions.h"
#include "actions/SkewActions.h"
#include "actions/TargetedAction.h"
#include "actions/TintActions.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite::bind {

// A class whose rows are initWithDuration and create of its own.
#define KITE_INIT_AND_CREATE()                                                                               \
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));                                          \
    c.staticMethod("create", KITE_FN(&Self::create))

// The two forms differ in argument count: three numbers give separate x and y angles, two give one
// angle for both axes.
KITE_CLASS(CoreModule, RotateTo, declareRotateTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    // The native initialiser is called with both angles in either case, so the short form repeats
    // its angle: a script call with (2, 90) becomes initWithDuration(2, 90, 90).
    c.method(
        "initWithDuration", "initWithDuration",
        overloads([](RotateTo& a, float d, float x, float y) { return a.initWithDuration(d, x, y); },
                  [](RotateTo& a, float d, float angle) { return a.initWithDuration(d, angle, angle); }));
    // Unlike the initialiser row, the short form hands its single angle on as it is and leaves it
    // to RotateTo::create to spread it over the axes.
    c.staticMethod("create", "create",
                   overloads([](float d, float x, float y) { return RotateTo::create(d, x, y); },
                             [](float d, float angle) { return RotateTo::create(d, angle); }));
}

// The vec3 alternative comes first: an object second argument is a 3D angle, not NaN.
KITE_CLASS(CoreModule, RotateBy, declareRotateBy) {
    // The parent is ActionInterval and not RotateTo, so the two rotate classes are siblings and
    // share no rows of their own.
    c.parent<ActionInterval>();
    c.constructor<>();
    // The vector form and the single angle form both take two arguments, so the type of the second
    // one has to decide between them; three arguments can only mean x and y. A call with (1, 45)
    // reaches initWithDuration(1, 45, 45).
    c.method("initWithDuration", "initWithDuration",
             overloads([](RotateBy& a, float d, const Vec3& delta) { return a.initWithDuration(d, delta); },
                       [](RotateBy& a, float d, float delta) { return a.initWithDuration(d, delta, delta); },
                       [](RotateBy& a, float d, float x, float y) { return a.initWithDuration(d, x, y); }));
    // The alternatives stand in the same order as in initWithDuration, so a given argument list
    // picks the same form in both rows. Keep the two lists in step when adding a form.
    c.staticMethod("create", "create",
                   overloads([](float d, const Vec3& delta) { return RotateBy::create(d, delta); },
                             [](float d, float delta) { return RotateBy::create(d, delta); },
                             [](float d, float x, float y) { return RotateBy::create(d, x, y); }));
}

// Self inside the shared macro is the class being declared, so these rows bind MoveBy's members
// here and MoveTo's in the next table.
KITE_CLASS(CoreModule, MoveBy, declareMoveBy) {
    c.parent<ActionInterval>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// The absolute move derives from the relative one, so its parent is MoveBy. The macro still has to
// be repeated: without it the initWithDuration and create declared for this family would be
// MoveBy's.
KITE_CLASS(CoreModule, MoveTo, declareMoveTo) {
    c.parent<MoveBy>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// The family runs the other way round from the move actions: here the absolute action is the base.
KITE_CLASS(CoreModule, SkewTo, declareSkewTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// SkewBy sits under SkewTo, so SkewTo has to be named as the parent, and the macro then binds
// SkewBy's own initialiser and creator in place of the parent's.
KITE_CLASS(CoreModule, SkewBy, declareSkewBy) {
    c.parent<SkewTo>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// The counted actions' creates answer null when their init refuses the count.
template <class A>
A* createCounted(float duration, const Vec2& position, float height, int jumps) {
    // The lambda takes the arguments by reference, which holds because it is meant to run inside
    // this call. Its result tells createAutoreleased whether the new object was accepted; handing
    // the result on is what lets a refused jump count come back as null.
    return createAutoreleased<A>(
        [&](A* a) { return a->initWithDuration(duration, position, height, jumps); });
}

// The create row goes through createCounted and not through JumpBy::create, so a refused count
// shows up in a script as null. A script that constructs the action itself and calls
// initWithDuration has to look at that call's result instead.
KITE_CLASS(CoreModule, JumpBy, declareJumpBy) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&createCounted<JumpBy>));
}

// No initWithDuration row is declared here, so the one in the table belongs to the parent, JumpBy.
// The template is instantiated for JumpTo, so create still makes and initialises a JumpTo.
KITE_CLASS(CoreModule, JumpTo, declareJumpTo) {
    c.parent<JumpBy>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&createCounted<JumpTo>));
}

// ScaleTo is the base of the scale pair, and its initWithDuration row is the one declared for both
// classes.
KITE_CLASS(CoreModule, ScaleTo, declareScaleTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    // Argument count selects the form: two scale evenly, three give x and y, four give x, y and z.
    // The even form also sets z, so (1, 2) becomes initWithDuration(1, 2, 2, 2), while (1, 2, 2)
    // becomes initWithDuration(1, 2, 2, 1) and keeps z at 1.
    c.method(
        "initWithDuration", "initWithDuration",
        overloads(
            [](ScaleTo& a, float d, float s) { return a.initWithDuration(d, s, s, s); },
            [](ScaleTo& a, float d, float x, float y, float z) { return a.initWithDuration(d, x, y, z); },
            [](ScaleTo& a, float d, float x, float y) { return a.initWithDuration(d, x, y, 1.0f); }));
    // These forward to the native overload of the same length, so the value used for a missing z
    // is decided in ScaleTo::create and not in this row.
    c.staticMethod("create", "create",
                   overloads([](float d, float s) { return ScaleTo::create(d, s); },
                             [](float d, float x, float y, float z) { return ScaleTo::create(d, x, y, z); },
                             [](float d, float x, float y) { return ScaleTo::create(d, x, y); }));
}

// ScaleBy declares just its creators; initWithDuration comes from the ScaleTo table, whose lambdas
// take a ScaleTo reference and so accept a ScaleBy too.
KITE_CLASS(CoreModule, ScaleBy, declareScaleBy) {
    c.parent<ScaleTo>();
    c.constructor<>();
    c.staticMethod("create", "create",
                   overloads([](float d, float s) { return ScaleBy::create(d, s); },
                             [](float d, float x, float y, float z) { return ScaleBy::create(d, x, y, z); },
                             [](float d, float x, float y) { return ScaleBy::create(d, x, y); }));
}

KITE_CLASS(CoreModule, Blink, declareBlink) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    // This follows the pattern of createCounted, written out because that helper also passes a
    // position and a height, which a blink does not have. A refused blink count gives null.
    c.staticMethod("create", "create", [](float duration, int blinks) {
        return createAutoreleased<Blink>([&](Blink* a) { return a->initWithDuration(duration, blinks); });
    });
}

// FadeTo is the base of the two fades below, which add a reverse action to it.
KITE_CLASS(CoreModule, FadeTo, declareFadeTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// The macro is not used because no initWithDuration is bound for this class: that row stays with
// FadeTo, and create is FadeIn's own.
KITE_CLASS(CoreModule, FadeIn, declareFadeIn) {
    c.parent<FadeTo>();
    c.constructor<>();
    c.method("setReverseAction", KITE_FN(&Self::setReverseAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// FadeOut mirrors FadeIn but hangs directly under FadeTo, so neither of the two is the other's
// base.
KITE_CLASS(CoreModule, FadeOut, declareFadeOut) {
    c.parent<FadeTo>();
    c.constructor<>();
    c.method("setReverseAction", KITE_FN(&Self::setReverseAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// TintTo and TintBy are siblings under ActionInterval, so a change to the rows of one does not
// carry over to the other.
KITE_CLASS(CoreModule, TintTo, declareTintTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

KITE_CLASS(CoreModule, TintBy, declareTintBy) {
    c.parent<ActionInterval>();
    c.constructor<>();
    KITE_INIT_AND_CREATE();
}

// Just the creator is bound here; there is no initialiser row in this table.
KITE_CLASS(CoreModule, DelayTime, declareDelayTime) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The initialiser takes an action and not a duration, so it has its own name and the shared macro
// does not fit.
KITE_CLASS(CoreModule, ReverseTime, declareReverseTime) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The animation can be given through create, through initWithAnimation on a constructed object, or
// replaced later with setAnimation.
KITE_CLASS(CoreModule, Animate, declareAnimate) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("getAnimation", "getAnimation", overloads(KITE_FN(&Self::getAnimation)));
    c.method("initWithAnimation", KITE_FN(&Self::initWithAnimation));
    c.method("setAnimation", KITE_FN(&Self::setAnimation));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The action carries a target of its own, which initWithTarget sets together with the inner action
// and setForcedTarget can change later.
KITE_CLASS(CoreModule, TargetedAction, declareTargetedAction) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("getForcedTarget", "getForcedTarget", overloads(KITE_FN(&Self::getForcedTarget)));
    c.method("initWithTarget", KITE_FN(&Self::initWithTarget));
    c.method("setForcedTarget", KITE_FN(&Self::setForcedTarget));
    c.staticMethod("create", KITE_FN(&Self::create));
    // Of the classes in this file, this one alone adds a ctor entry to its constructor.
    c.ctor();
}

#undef KITE_INIT_AND_CREATE

} // namespace kite::bind
