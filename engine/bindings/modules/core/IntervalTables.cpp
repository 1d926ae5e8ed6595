// The interval action base and its composites.
#include "bindings/modules/core/CoreModule.h"

#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "core/Action.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ActionInterval, declareActionInterval) {
    c.parent<FiniteTimeAction>();
    c.refusingConstructor();
    c.method("getAmplitudeRate", KITE_FN(&Self::getAmplitudeRate));
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.method("setAmplitudeRate", KITE_FN(&Self::setAmplitudeRate));
    c.method("getElapsed", KITE_FN(&Self::getElapsed));
}

KITE_CLASS(CoreModule, Sequence, declareSequence) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithTwoActions", KITE_FN(&Self::initWithTwoActions));
}

KITE_CLASS(CoreModule, Repeat, declareRepeat) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("setInnerAction", KITE_FN(&Self::setInnerAction));
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, RepeatForever, declareRepeatForever) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("setInnerAction", KITE_FN(&Self::setInnerAction));
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, Spawn, declareSpawn) {
    c.parent<ActionInterval>();
    c.constructor<>();
    c.method("initWithTwoActions", KITE_FN(&Self::initWithTwoActions));
}

} // namespace kite::bind
