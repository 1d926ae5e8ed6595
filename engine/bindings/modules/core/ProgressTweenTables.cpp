// The progress actions and the tween action.
#include "bindings/modules/core/CoreModule.h"

#include "actions/ActionTween.h"
#include "actions/ProgressActions.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ActionTween, declareActionTween) {
    c.parent<ActionInterval>();
    // A script cannot build a tween with new, unlike the two progress actions below; it gets one
    // from create.
    c.unavailableConstructor();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
    // The ctor row is separate from the constructor refused above, and the progress actions have
    // none.
    c.ctor();
}

KITE_CLASS(CoreModule, ProgressTo, declareProgressTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Like ProgressTo, this action can be built with new or create.
KITE_CLASS(CoreModule, ProgressFromTo, declareProgressFromTo) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
