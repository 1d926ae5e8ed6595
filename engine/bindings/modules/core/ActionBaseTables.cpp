// The action root classes: Action, FiniteTimeAction, Speed and Follow.
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/modules/core/CoreModule.h"

#include "actions/Follow.h"
#include "actions/Speed.h"
#include "core/Action.h"
#include "core/Node.h"

namespace kite::bind {

// The other three tables name this one as their parent, so target, tag and stepping rows are
// listed here once and not repeated there.
KITE_CLASS(CoreModule, Action, declareAction) {
    // Scripts cannot make a bare Action with new; they get actions from the classes below it.
    c.refusingConstructor();
    c.method("startWithTarget", KITE_FN(&Self::startWithTarget));
    c.method("setOriginalTarget", KITE_FN(&Self::setOriginalTarget));
    c.method("clone", KITE_FN(&Self::clone));
    c.method("getOriginalTarget", KITE_FN(&Self::getOriginalTarget));
    c.method("stop", KITE_FN(&Self::stop));
    c.method("update", KITE_FN(&Self::update));
    c.method("getTarget", KITE_FN(&Self::getTarget));
    c.method("step", KITE_FN(&Self::step));
    c.method("setTag", KITE_FN(&Self::setTag));
    c.method("getTag", KITE_FN(&Self::getTag));
    c.method("setTarget", KITE_FN(&Self::setTarget));
    c.method("isDone", KITE_FN(&Self::isDone));
    c.method("reverse", KITE_FN(&Self::reverse));
    // retain and release are hand-written natives taking no arguments. They stand at the root so
    // that the derived tables need no rows for them.
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
}

// Adds just the duration to Action and, like it, refuses construction from scripts.
KITE_CLASS(CoreModule, FiniteTimeAction, declareFiniteTimeAction) {
    c.parent<Action>();
    c.refusingConstructor();
    c.method("setDuration", KITE_FN(&Self::setDuration));
    c.method("getDuration", KITE_FN(&Self::getDuration));
}

KITE_CLASS(CoreModule, Speed, declareSpeed) {
    c.parent<Action>();
    c.constructor<>();
    c.method("setInnerAction", KITE_FN(&Self::setInnerAction));
    // The first name is the one scripts call, the second the one used in messages: a script calls
    // _getSpeed, and an error in that call speaks of getSpeed.
    c.method("_getSpeed", "getSpeed", KITE_FN(&Self::getSpeed));
    c.method("_setSpeed", "setSpeed", KITE_FN(&Self::setSpeed));
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, Follow, declareFollow) {
    c.parent<Action>();
    c.constructor<>();
    // The 1 counts the trailing arguments that a script may leave out, so the call also works
    // without its last argument; create below follows the same rule.
    c.method("initWithTarget", KITE_FN(&Self::initWithTarget), Defaults<1>{});
    c.method("setBoudarySet", KITE_FN(&Self::setBoudarySet));
    c.method("isBoundarySet", KITE_FN(&Self::isBoundarySet));
    c.staticMethod("create", "create", KITE_FN(&Self::create), Defaults<1>{});
}

} // namespace kite::bind
