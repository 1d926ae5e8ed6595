/*
 * Declares the concrete ease actions by stamping each out of a macro, so that the classes of a
 * group share one interface and differ only in name and, for the plain group, in base class. Each
 * class takes the ActionInterval to ease in create and overrides update, clone and reverse. clone
 * returns the class's own type, while reverse returns ActionEase because the partner can be
 * another class, as with In and Out. No class declares a field here, so shared state belongs in
 * the bases. A new ease needs one macro line here and definitions for the declared methods.
 */
#pragma once

#include "actions/ActionEase.h"

namespace kite {

// The concrete eases, one tween function each (actions/TweenFunction.h). Reverses: sine,
// exponential, elastic, bounce and back swap In and Out; the others keep their class.

#define KITE_DECLARE_EASE(Name, Base)                                                                        \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        static Name* create(ActionInterval* action);                                                         \
        void update(float t) override;                                                                       \
        Name* clone() const override;                                                                        \
        ActionEase* reverse() const override;                                                                \
    };

// The rate is required at creation, as there is no overload without one. The base is fixed to
// EaseRateAction, which leaves the class name as the only macro argument. Every line of the body
// but the last must end in a backslash, and a line comment inside the body would swallow the lines
// after it, because continued lines are joined before comments are removed.
#define KITE_DECLARE_RATE_EASE(Name)                                                                         \
    class Name : public EaseRateAction {                                                                     \
    public:                                                                                                  \
        static Name* create(ActionInterval* action, float rate);                                             \
        void update(float t) override;                                                                       \
        Name* clone() const override;                                                                        \
        ActionEase* reverse() const override;                                                                \
    };

// Two create overloads let a caller leave the period out. They are separate functions rather than
// one with a default argument, so both need a definition for each elastic class. The three macros
// are undefined at the end of the header, which keeps their names out of the files that include
// it.
#define KITE_DECLARE_ELASTIC_EASE(Name)                                                                      \
    class Name : public EaseElastic {                                                                        \
    public:                                                                                                  \
        static Name* create(ActionInterval* action);                                                         \
        static Name* create(ActionInterval* action, float period);                                           \
        void update(float t) override;                                                                       \
        Name* clone() const override;                                                                        \
        ActionEase* reverse() const override;                                                                \
    };

// Rate eases: in reverses to the inverse rate, in-out to the same.
KITE_DECLARE_RATE_EASE(EaseIn)
KITE_DECLARE_RATE_EASE(EaseOut)
KITE_DECLARE_RATE_EASE(EaseInOut)

KITE_DECLARE_EASE(EaseExponentialIn, ActionEase)
KITE_DECLARE_EASE(EaseExponentialOut, ActionEase)
KITE_DECLARE_EASE(EaseExponentialInOut, ActionEase)
KITE_DECLARE_EASE(EaseSineIn, ActionEase)
KITE_DECLARE_EASE(EaseSineOut, ActionEase)
KITE_DECLARE_EASE(EaseSineInOut, ActionEase)

KITE_DECLARE_ELASTIC_EASE(EaseElasticIn)
KITE_DECLARE_ELASTIC_EASE(EaseElasticOut)
KITE_DECLARE_ELASTIC_EASE(EaseElasticInOut)

KITE_DECLARE_EASE(EaseBounceIn, EaseBounce)
KITE_DECLARE_EASE(EaseBounceOut, EaseBounce)
KITE_DECLARE_EASE(EaseBounceInOut, EaseBounce)

KITE_DECLARE_EASE(EaseBackIn, ActionEase)
KITE_DECLARE_EASE(EaseBackOut, ActionEase)
KITE_DECLARE_EASE(EaseBackInOut, ActionEase)

KITE_DECLARE_EASE(EaseQuadraticActionIn, ActionEase)
KITE_DECLARE_EASE(EaseQuadraticActionOut, ActionEase)
KITE_DECLARE_EASE(EaseQuadraticActionInOut, ActionEase)
KITE_DECLARE_EASE(EaseQuarticActionIn, ActionEase)
KITE_DECLARE_EASE(EaseQuarticActionOut, ActionEase)
KITE_DECLARE_EASE(EaseQuarticActionInOut, ActionEase)
KITE_DECLARE_EASE(EaseQuinticActionIn, ActionEase)
KITE_DECLARE_EASE(EaseQuinticActionOut, ActionEase)
KITE_DECLARE_EASE(EaseQuinticActionInOut, ActionEase)
KITE_DECLARE_EASE(EaseCircleActionIn, ActionEase)
KITE_DECLARE_EASE(EaseCircleActionOut, ActionEase)
KITE_DECLARE_EASE(EaseCircleActionInOut, ActionEase)
KITE_DECLARE_EASE(EaseCubicActionIn, ActionEase)
KITE_DECLARE_EASE(EaseCubicActionOut, ActionEase)
KITE_DECLARE_EASE(EaseCubicActionInOut, ActionEase)

#undef KITE_DECLARE_EASE
#undef KITE_DECLARE_RATE_EASE
#undef KITE_DECLARE_ELASTIC_EASE

} // namespace kite
