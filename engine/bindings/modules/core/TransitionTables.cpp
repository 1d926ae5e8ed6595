// The scene transitions: the base, the oriented base and its flips, the moves, slides, zooms,
// fades, tiles, page turn and progress wipes, and the ease interface some of them implement.
#include "bindings/modules/core/CoreModule.h"

#include "actions/transitions/TransitionFade.h"
#include "actions/transitions/TransitionFlips.h"
#include "actions/transitions/TransitionMoves.h"
#include "actions/transitions/TransitionPageTurn.h"
#include "actions/transitions/TransitionProgress.h"
#include "actions/transitions/TransitionScene.h"
#include "actions/transitions/TransitionTiles.h"
#include "actions/transitions/TransitionZooms.h"
#include "core/Action.h"

namespace kite::bind {

// A transition class whose only row is its (duration, scene) create.
#define KITE_TRANSITION_TABLE(Class, Parent, Function)                                                       \
    KITE_CLASS(CoreModule, Class, Function) {                                                                \
        c.parent<Parent>();                                                                                  \
        c.constructor<>();                                                                                   \
        c.staticMethod("create", KITE_FN(&Self::create));                                                    \
    }

// A flip: create with the orientation, then without it (the class's own default).
#define KITE_FLIP_TABLE(Class, Function)                                                                     \
    KITE_CLASS(CoreModule, Class, Function) {                                                                \
        c.parent<TransitionSceneOriented>();                                                                 \
        c.constructor<>();                                                                                   \
        c.staticMethod("create", "create",                                                                   \
                       overloads([](float d, Scene* s, int o) { return Class::create(d, s, o); },            \
                                 [](float d, Scene* s) { return Class::create(d, s); }));                    \
    }

// Reached only by applying it to an object explicitly: the interface is a second base of the
// implementing natives, found from the stored Ref.
KITE_CLASS(CoreModule, TransitionEaseScene, declareTransitionEaseScene) {
    // The interface has no instances of its own, so construction is refused and the table holds
    // just the method below.
    c.refusingConstructor();
    // The parent chain of a transition leads to TransitionScene, not to this interface.
    // Transitions that offer easeActionWithAction as an ordinary method therefore bind it again in
    // their own table or get it from a transition parent that does.
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
}

// Its ctor binds a plain TransitionScene whatever the class of `this`.
KITE_CLASS(CoreModule, TransitionScene, declareTransitionScene) {
    c.parent<Scene>();
    c.constructor<>();
    c.method("finish", KITE_FN(&Self::finish));
    // TransitionSceneOriented, TransitionFade and TransitionPageTurn bind their own
    // initWithDuration, and a script's lookup on one of those meets that row before this one.
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.method("hideOutShowIn", KITE_FN(&Self::hideOutShowIn));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.ctor();
}

// Parent of every table made by KITE_FLIP_TABLE. It binds initWithDuration and create to this
// class's own functions, while finish and hideOutShowIn still come from TransitionScene.
KITE_CLASS(CoreModule, TransitionSceneOriented, declareTransitionSceneOriented) {
    c.parent<TransitionScene>();
    c.constructor<>();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Each use of the macro defines a whole table, body included, so no semicolon follows. This one
// expands to the table of TransitionRotoZoom, with TransitionScene as parent, an empty constructor
// and a create bound to TransitionRotoZoom::create.
KITE_TRANSITION_TABLE(TransitionRotoZoom, TransitionScene, declareTransitionRotoZoom)
KITE_TRANSITION_TABLE(TransitionJumpZoom, TransitionScene, declareTransitionJumpZoom)

KITE_CLASS(CoreModule, TransitionMoveInL, declareTransitionMoveInL) {
    // The other three moves name this class as their parent, so the action and easing rows below
    // serve them too; removing one here removes it from all four.
    c.parent<TransitionScene>();
    c.constructor<>();
    c.method("action", KITE_FN(&Self::action));
    // Bound on the class itself because the parent, TransitionScene, has no such row.
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The second argument is the script parent. With TransitionScene there instead, these three would
// lose action and easeActionWithAction, since the macro adds nothing but create.
KITE_TRANSITION_TABLE(TransitionMoveInR, TransitionMoveInL, declareTransitionMoveInR)
KITE_TRANSITION_TABLE(TransitionMoveInT, TransitionMoveInL, declareTransitionMoveInT)
KITE_TRANSITION_TABLE(TransitionMoveInB, TransitionMoveInL, declareTransitionMoveInB)

KITE_CLASS(CoreModule, TransitionSlideInL, declareTransitionSlideInL) {
    // Same rows as TransitionMoveInL, but a separate family: the slides descend from this class
    // and share no row with the moves below TransitionScene.
    c.parent<TransitionScene>();
    c.constructor<>();
    c.method("action", KITE_FN(&Self::action));
    // The other slides do not repeat this row, so it must stay here for them to have it.
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The three other slides register an action row of their own.
#define KITE_SLIDE_TABLE(Class, Function)                                                                    \
    KITE_CLASS(CoreModule, Class, Function) {                                                                \
        c.parent<TransitionSlideInL>();                                                                      \
        c.constructor<>();                                                                                   \
        c.method("action", KITE_FN(&Self::action));                                                          \
        c.staticMethod("create", KITE_FN(&Self::create));                                                    \
    }

// Compared with the moves, this macro fixes the parent to TransitionSlideInL and adds an action
// row. For TransitionSlideInR, action and create are bound to its own class and
// easeActionWithAction is inherited.
KITE_SLIDE_TABLE(TransitionSlideInR, declareTransitionSlideInR)
KITE_SLIDE_TABLE(TransitionSlideInB, declareTransitionSlideInB)
KITE_SLIDE_TABLE(TransitionSlideInT, declareTransitionSlideInT)

KITE_CLASS(CoreModule, TransitionShrinkGrow, declareTransitionShrinkGrow) {
    c.parent<TransitionScene>();
    c.constructor<>();
    // No action row goes with the easing here, unlike the move and slide bases.
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Each flip accepts two or three arguments. create(1, scene, 0) passes the orientation 0 on, while
// create(1, scene) calls the native without one; the second form is not the same as passing 0
// unless the class's default happens to be 0.
KITE_FLIP_TABLE(TransitionFlipX, declareTransitionFlipX)
KITE_FLIP_TABLE(TransitionFlipY, declareTransitionFlipY)
KITE_FLIP_TABLE(TransitionFlipAngular, declareTransitionFlipAngular)
KITE_FLIP_TABLE(TransitionZoomFlipX, declareTransitionZoomFlipX)
KITE_FLIP_TABLE(TransitionZoomFlipY, declareTransitionZoomFlipY)
KITE_FLIP_TABLE(TransitionZoomFlipAngular, declareTransitionZoomFlipAngular)

// With a colour, then without it (black).
KITE_CLASS(CoreModule, TransitionFade, declareTransitionFade) {
    c.parent<TransitionScene>();
    c.constructor<>();
    // Both lambdas forward only what the script passed, so the default colour is decided by the
    // engine class and is not repeated in this table. A two-argument call must not be folded into
    // the first form, which needs a colour to pass on.
    c.method("initWithDuration", "initWithDuration",
             overloads([](TransitionFade& t, float d, Scene* s,
                          const Color3B& color) { return t.initWithDuration(d, s, color); },
                       [](TransitionFade& t, float d, Scene* s) { return t.initWithDuration(d, s); }));
    // The same pair for the static call: create(1, scene, color) takes the first form, create(1,
    // scene) the second.
    c.staticMethod(
        "create", "create",
        overloads([](float d, Scene* s, const Color3B& color) { return TransitionFade::create(d, s, color); },
                  [](float d, Scene* s) { return TransitionFade::create(d, s); }));
}

// Its parent is TransitionScene and not TransitionFade, so it has no form that takes a colour.
KITE_TRANSITION_TABLE(TransitionCrossFade, TransitionScene, declareTransitionCrossFade)

KITE_CLASS(CoreModule, TransitionTurnOffTiles, declareTransitionTurnOffTiles) {
    c.parent<TransitionScene>();
    c.constructor<>();
    // Listed here because this class descends straight from TransitionScene, whose table does not
    // offer easing.
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Parent of TransitionSplitRows, which relies on the action and easing rows below.
KITE_CLASS(CoreModule, TransitionSplitCols, declareTransitionSplitCols) {
    c.parent<TransitionScene>();
    c.constructor<>();
    c.method("action", KITE_FN(&Self::action));
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Only create is its own; action and easeActionWithAction come from TransitionSplitCols.
KITE_TRANSITION_TABLE(TransitionSplitRows, TransitionSplitCols, declareTransitionSplitRows)

KITE_CLASS(CoreModule, TransitionFadeTR, declareTransitionFadeTR) {
    // Base of the four directional tile fades. The three others add just create, so both method
    // rows below serve the whole group.
    c.parent<TransitionScene>();
    c.constructor<>();
    c.method("easeActionWithAction", KITE_FN(&Self::easeActionWithAction));
    c.method("actionWithSize", KITE_FN(&Self::actionWithSize));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// These name TransitionFadeTR directly, each one step below it. The grid effects are arranged
// differently: there FadeOutDownTiles descends from FadeOutUpTiles.
KITE_TRANSITION_TABLE(TransitionFadeBL, TransitionFadeTR, declareTransitionFadeBL)
KITE_TRANSITION_TABLE(TransitionFadeUp, TransitionFadeTR, declareTransitionFadeUp)
KITE_TRANSITION_TABLE(TransitionFadeDown, TransitionFadeTR, declareTransitionFadeDown)

KITE_CLASS(CoreModule, TransitionPageTurn, declareTransitionPageTurn) {
    c.parent<TransitionScene>();
    c.constructor<>();
    // The name matches a row of TransitionFadeTR, but the two classes are not related, so each
    // binds its own function.
    c.method("actionWithSize", KITE_FN(&Self::actionWithSize));
    // This row and the one above are why the class is written out: KITE_TRANSITION_TABLE has room
    // for create alone.
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Root of the progress wipes. The six below name it as parent and add only their create, so a
// method row added to this class would reach them all; it would then need a full table in place of
// the macro.
KITE_TRANSITION_TABLE(TransitionProgress, TransitionScene, declareTransitionProgress)
KITE_TRANSITION_TABLE(TransitionProgressRadialCCW, TransitionProgress, declareTransitionProgressRadialCCW)
KITE_TRANSITION_TABLE(TransitionProgressRadialCW, TransitionProgress, declareTransitionProgressRadialCW)
KITE_TRANSITION_TABLE(TransitionProgressHorizontal, TransitionProgress, declareTransitionProgressHorizontal)
KITE_TRANSITION_TABLE(TransitionProgressVertical, TransitionProgress, declareTransitionProgressVertical)
KITE_TRANSITION_TABLE(TransitionProgressInOut, TransitionProgress, declareTransitionProgressInOut)
KITE_TRANSITION_TABLE(TransitionProgressOutIn, TransitionProgress, declareTransitionProgressOutIn)

#undef KITE_TRANSITION_TABLE
#undef KITE_FLIP_TABLE
#undef KITE_SLIDE_TABLE

} // namespace kite::bind
