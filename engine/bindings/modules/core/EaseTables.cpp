// The ease actions: the four abstract bases and the 34 concrete eases.
#include "bindings/modules/core/CoreModule.h"

#include "actions/ActionEase.h"
#include "actions/Eases.h"

namespace kite::bind {

// Every ease bound below has this entry as its direct or indirect parent, so its two rows are what
// the eases share: initWithAction to supply the wrapped action and getInnerAction to hand it back.
// The class is abstract, hence the refusing constructor. Scripts make one of the concrete eases
// instead.
KITE_CLASS(CoreModule, ActionEase, declareActionEase) {
    c.parent<ActionInterval>();
    c.refusingConstructor();
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getInnerAction", KITE_FN(&Self::getInnerAction));
}

// Adds the rate to the rows of ActionEase, for eases whose curve is shaped by one number. EaseIn,
// EaseOut and EaseInOut name this entry as their Base and so get setRate and getRate without rows
// of their own.
KITE_CLASS(CoreModule, EaseRateAction, declareEaseRateAction) {
    c.parent<ActionEase>();
    c.refusingConstructor();
    c.method("setRate", KITE_FN(&Self::setRate));
    // The same name as the row in ActionEase, bound again to this class's own native. On a rate
    // ease, the nearer row is the one a script reaches, so removing it would leave scripts with
    // the parent's version.
    c.method("initWithAction", KITE_FN(&Self::initWithAction));
    c.method("getRate", KITE_FN(&Self::getRate));
}

// The period plays the part here that the rate plays above: it is stored by the base and reached
// by the three elastic eases through their parent.
KITE_CLASS(CoreModule, EaseElastic, declareEaseElastic) {
    c.parent<ActionEase>();
    c.refusingConstructor();
    c.method("setPeriod", KITE_FN(&Self::setPeriod));
    // The trailing period may be left out, and 0.3f then takes its place: initWithAction(move)
    // runs as initWithAction(move, 0.3f), while initWithAction(move, 0.5) keeps 0.5. The elastic
    // create rows work differently, since their one-argument form lets the engine choose the
    // period.
    c.method("initWithAction", "initWithAction", KITE_FN(&Self::initWithAction), Defaults<1, 0.3f>{});
    c.method("getPeriod", KITE_FN(&Self::getPeriod));
}

// Has no rows of its own. It keeps the script class chain in step with the native one, so the
// three bounce eases still find initWithAction and getInnerAction two levels up.
KITE_CLASS(CoreModule, EaseBounce, declareEaseBounce) {
    c.parent<ActionEase>();
    c.refusingConstructor();
}

// A concrete ease under Base whose create takes the inner action (and a rate for the rate
// eases).
#define KITE_EASE_TABLE(Name, Base)                                                                          \
    KITE_CLASS(CoreModule, Name, declare##Name) {                                                            \
        c.parent<Base>();                                                                                    \
        c.constructor<>();                                                                                   \
        c.staticMethod("create", KITE_FN(&Self::create));                                                    \
    }

// The same with script subclassing.
#define KITE_SUBCLASSED_EASE_TABLE(Name)                                                                     \
    KITE_CLASS(CoreModule, Name, declare##Name) {                                                            \
        c.parent<ActionEase>();                                                                              \
        c.constructor<>();                                                                                   \
        c.staticMethod("create", KITE_FN(&Self::create));                                                    \
        c.ctor();                                                                                            \
    }

// (action, period), then (action) with the engine's period.
#define KITE_ELASTIC_EASE_TABLE(Name)                                                                        \
    KITE_CLASS(CoreModule, Name, declare##Name) {                                                            \
        c.parent<EaseElastic>();                                                                             \
        c.constructor<>();                                                                                   \
        c.staticMethod("create", "create",                                                                   \
                       overloads([](ActionInterval* a, float period) { return Name::create(a, period); },    \
                                 [](ActionInterval* a) { return Name::create(a); }));                        \
    }

// The second macro argument decides which inherited rows an ease offers. EaseIn under
// EaseRateAction answers setRate; EaseExponentialIn sits straight under ActionEase and has no
// rate. Naming the wrong Base still gives a working create but the wrong set of methods.
KITE_EASE_TABLE(EaseIn, EaseRateAction)
KITE_EASE_TABLE(EaseOut, EaseRateAction)
KITE_EASE_TABLE(EaseInOut, EaseRateAction)
KITE_EASE_TABLE(EaseExponentialIn, ActionEase)
KITE_EASE_TABLE(EaseExponentialOut, ActionEase)
KITE_EASE_TABLE(EaseExponentialInOut, ActionEase)
KITE_EASE_TABLE(EaseSineIn, ActionEase)
KITE_EASE_TABLE(EaseSineOut, ActionEase)
KITE_EASE_TABLE(EaseSineInOut, ActionEase)
KITE_ELASTIC_EASE_TABLE(EaseElasticIn)
KITE_ELASTIC_EASE_TABLE(EaseElasticOut)
KITE_ELASTIC_EASE_TABLE(EaseElasticInOut)
KITE_EASE_TABLE(EaseBounceIn, EaseBounce)
KITE_EASE_TABLE(EaseBounceOut, EaseBounce)
KITE_EASE_TABLE(EaseBounceInOut, EaseBounce)
KITE_EASE_TABLE(EaseBackIn, ActionEase)
KITE_EASE_TABLE(EaseBackOut, ActionEase)
KITE_EASE_TABLE(EaseBackInOut, ActionEase)

KITE_CLASS(CoreModule, EaseBezierAction, declareEaseBezierAction) {
    // Written out by hand because none of the macros has room for the extra row that sets the
    // curve's parameters.
    c.parent<ActionEase>();
    c.constructor<>();
    // The string is the name scripts call, so it has to keep this exact spelling even if the
    // native method is renamed.
    c.method("setBezierParamer", KITE_FN(&Self::setBezierParamer));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.ctor();
}

// These fifteen are five curves, each with an In, an Out and an InOut form. Their macro takes no
// Base, as all of them sit directly under ActionEase. The macros are undefined right after the
// list, so a new ease has to be added above that point.
KITE_SUBCLASSED_EASE_TABLE(EaseQuadraticActionIn)
KITE_SUBCLASSED_EASE_TABLE(EaseQuadraticActionOut)
KITE_SUBCLASSED_EASE_TABLE(EaseQuadraticActionInOut)
KITE_SUBCLASSED_EASE_TABLE(EaseQuarticActionIn)
KITE_SUBCLASSED_EASE_TABLE(EaseQuarticActionOut)
KITE_SUBCLASSED_EASE_TABLE(EaseQuarticActionInOut)
KITE_SUBCLASSED_EASE_TABLE(EaseQuinticActionIn)
KITE_SUBCLASSED_EASE_TABLE(EaseQuinticActionOut)
KITE_SUBCLASSED_EASE_TABLE(EaseQuinticActionInOut)
KITE_SUBCLASSED_EASE_TABLE(EaseCircleActionIn)
KITE_SUBCLASSED_EASE_TABLE(EaseCircleActionOut)
KITE_SUBCLASSED_EASE_TABLE(EaseCircleActionInOut)
KITE_SUBCLASSED_EASE_TABLE(EaseCubicActionIn)
KITE_SUBCLASSED_EASE_TABLE(EaseCubicActionOut)
KITE_SUBCLASSED_EASE_TABLE(EaseCubicActionInOut)

#undef KITE_EASE_TABLE
#undef KITE_SUBCLASSED_EASE_TABLE
#undef KITE_ELASTIC_EASE_TABLE

} // namespace kite::bind
