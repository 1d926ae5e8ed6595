// The interval action base and its composites.
#include "bindings/manual/ActionWrapping.h"
#include "bindings/manual/VariadicCreators.h"
#include "bindings/modules/core/CoreModule.h"

#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "core/Action.h"

namespace kite::bind {

// Rows placed here reach every interval action through the parent chain, including the composites
// below. Its constructor refuses scripts, which make a concrete action instead.
KITE_CLASS(CoreModule, ActionInterval, declareActionInterval) {
    c.parent<FiniteTimeAction>();
    c.refusingConstructor();
    c.method("getAmplitudeRate", KITE_FN(&Self::getAmplitudeRate));
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.method("setAmplitudeRate", KITE_FN(&Self::setAmplitudeRate));
    c.method("getElapsed", KITE_FN(&Self::getElapsed));
    // The chaining helpers are hand-written natives. As they sit on the base, a script can call
    // them on a Sequence or a Spawn just as on a simple action.
    c.shared("repeat", js_kite_ActionInterval_repeat, 1);
    c.shared("repeatForever", js_kite_ActionInterval_repeatForever, 0);
    c.shared("_speed", js_kite_ActionInterval_speed, 1);
    c.shared("easing", js_kite_ActionInterval_easing, 0);
}

KITE_CLASS(CoreModule, Sequence, declareSequence) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithTwoActions", KITE_FN(&Self::initWithTwoActions));
    // The creator is a hand-written native because a script may list any number of actions, which
    // a fixed native signature cannot express. initWithTwoActions above stays limited to a pair.
    c.sharedStatic("create", js_kite_CCSequence_create, 0);
}

// Wraps one inner action, which can be set and read after construction as well as passed to
// create.
KITE_CLASS(CoreModule, Repeat, declareRepeat) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("setInnerAction", KITE_FN(&Self::setInnerAction));
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Lists the same rows as Repeat but is not derived from it, so a change to one table has to be
// repeated in the other.
KITE_CLASS(CoreModule, RepeatForever, declareRepeatForever) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("setInnerAction", KITE_FN(&Self::setInnerAction));
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Bound like Sequence: a pairwise init and a hand-written variadic create.
KITE_CLASS(CoreModule, Spawn, declareSpawn) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithTwoActions", KITE_FN(&Self::initWithTwoActions));
    c.sharedStatic("create", js_kite_CCSpawn_create, 0);
}

} // namespace kite::bind
