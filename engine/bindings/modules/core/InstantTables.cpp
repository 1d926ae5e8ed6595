// The instant actions: visibility, removal, flips, placing and the plain call-function action.
#include "bindings/modules/core/CoreModule.h"

#include "actions/CallFunc.h"
#include "actions/InstantActions.h"

namespace kite::bind {

// Show, Hide and ToggleVisibility have the same shape: no init row and no settings, only a
// constructor and create.
KITE_CLASS(CoreModule, Show, declareShow) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, Hide, declareHide) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, ToggleVisibility, declareToggleVisibility) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The one action in this table whose create argument can be left out.
KITE_CLASS(CoreModule, RemoveSelf, declareRemoveSelf) {
    c.parent<ActionInstant>();
    c.constructor<>();
    // Has no default, unlike create, so a script that builds the action bare must pass the flag
    // itself.
    c.method("init", KITE_FN(&Self::init));
    // create() runs as create(true); create(false) has to be asked for.
    c.staticMethod("create", "create", KITE_FN(&Self::create), Defaults<1, true>{});
}

// The flip is given to create, or to initWithFlipX after a bare construction. FlipY follows the
// same pattern with its own init name.
KITE_CLASS(CoreModule, FlipX, declareFlipX) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.method("initWithFlipX", KITE_FN(&Self::initWithFlipX));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, FlipY, declareFlipY) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.method("initWithFlipY", KITE_FN(&Self::initWithFlipY));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The target position enters through create or initWithPosition; no row reads it back.
KITE_CLASS(CoreModule, Place, declarePlace) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.method("initWithPosition", KITE_FN(&Self::initWithPosition));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The plain call-function action is "_CallFunc"; the node-passing one, "CallFunc", derives from it.
KITE_CLASS(CoreModule, CallFunc, declarePlainCallFunc) {
    c.name("_CallFunc");
    c.parent<ActionInstant>();
    c.constructor<>();
    // Lets a script run the stored call directly. There is no create row at this level.
    c.method("execute", KITE_FN(&Self::execute));
}

} // namespace kite::bind
