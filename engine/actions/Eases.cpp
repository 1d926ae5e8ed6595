/*
 * Bends the normalised time of an inner interval action: each update puts t through a curve and
 * passes the result to the inner action's update. Three macros write the same four kinds of method
 * for plain curves, curves with a rate and curves with a period, and the list at the end expands
 * them once per class. Clone and reverse build a new ease around a cloned or reversed inner
 * action, so the two eases don't share one. Without an inner action, update does nothing and both
 * of them answer null.
 */
#include "actions/Eases.h"

#include "actions/TweenFunction.h"
#include "base/CreateAutoreleased.h"

namespace kite {

namespace {

// Null for a null action (for instance the missing reverse of an absolute action).
template <class Ease, class... Parameter>
Ease* createEase(ActionInterval* action, Parameter... parameter) {
    // The parameters after the action go on to the class's own initWithAction: none for a plain
    // curve, otherwise the rate or the period. A null action makes the result null, so reversing
    // an ease around a BezierTo, whose reverse is null, also gives null.
    return createAutoreleased<Ease>([&](Ease* e) { return e->initWithAction(action, parameter...); });
}

} // namespace

// Reverse names the class whose curve mirrors this one. Playing an action backwards under a curve
// f needs 1 - f(1 - t) on the reversed action: for the sine ease-in, 1 - cos(t * pi / 2), that is
// sin(t * pi / 2), the sine ease-out. A symmetric in-out curve is its own mirror and names itself.
// The result is typed ActionEase because the mirror may be another class, which has to be declared
// in the header, as its expansion may come later in the list.
#define KITE_DEFINE_EASE(Name, curve, Reverse)                                                               \
    Name* Name::create(ActionInterval* action) {                                                             \
        return createEase<Name>(action);                                                                     \
    }                                                                                                        \
    void Name::update(float t) {                                                                             \
        if (!_inner) return;                                                                                 \
        _inner->update(easing::curve(t));                                                                    \
    }                                                                                                        \
    Name* Name::clone() const {                                                                              \
        return _inner ? create(_inner->clone()) : nullptr;                                                   \
    }                                                                                                        \
    ActionEase* Name::reverse() const {                                                                      \
        return _inner ? Reverse::create(_inner->reverse()) : nullptr;                                        \
    }

// The reverse stays in the same class and differs only in its rate. reverseRate is an expression
// pasted into the member function, so the _rate in it is the one of the ease being reversed: with
// 1 / _rate, an ease of rate 2 reverses into one of rate 0.5, and reversing that gives 2 again.
// The clone passes the rate on unchanged.
#define KITE_DEFINE_RATE_EASE(Name, curve, reverseRate)                                                      \
    Name* Name::create(ActionInterval* action, float rate) {                                                 \
        return createEase<Name>(action, rate);                                                               \
    }                                                                                                        \
    void Name::update(float t) {                                                                             \
        if (!_inner) return;                                                                                 \
        _inner->update(easing::curve(t, _rate));                                                             \
    }                                                                                                        \
    Name* Name::clone() const {                                                                              \
        return _inner ? create(_inner->clone(), _rate) : nullptr;                                            \
    }                                                                                                        \
    ActionEase* Name::reverse() const {                                                                      \
        return _inner ? create(_inner->reverse(), reverseRate) : nullptr;                                    \
    }

// Adds a second create, so that callers may leave the period out and get easing::kDefaultPeriod.
// Clone and reverse must pass _period explicitly; with the shorter create, an ease made with its
// own period would fall back to the default in the copy.
#define KITE_DEFINE_ELASTIC_EASE(Name, curve, Reverse)                                                       \
    Name* Name::create(ActionInterval* action) {                                                             \
        return createEase<Name>(action, easing::kDefaultPeriod);                                             \
    }                                                                                                        \
    Name* Name::create(ActionInterval* action, float period) {                                               \
        return createEase<Name>(action, period);                                                             \
    }                                                                                                        \
    void Name::update(float t) {                                                                             \
        if (!_inner) return;                                                                                 \
        _inner->update(easing::curve(t, _period));                                                           \
    }                                                                                                        \
    Name* Name::clone() const {                                                                              \
        return _inner ? create(_inner->clone(), _period) : nullptr;                                          \
    }                                                                                                        \
    ActionEase* Name::reverse() const {                                                                      \
        return _inner ? Reverse::create(_inner->reverse(), _period) : nullptr;                               \
    }

// The first argument is the class, the second a function in the easing namespace. The third is a
// rate expression for the rate eases and a class for the others. EaseIn and EaseOut invert their
// rate on reversal while EaseInOut keeps it. The exponential, sine, elastic, bounce and back eases
// swap their In and Out classes, so a change to one of a pair has to be matched in the other.
KITE_DEFINE_RATE_EASE(EaseIn, rateIn, 1 / _rate)
KITE_DEFINE_RATE_EASE(EaseOut, rateOut, 1 / _rate)
KITE_DEFINE_RATE_EASE(EaseInOut, rateInOut, _rate)

KITE_DEFINE_EASE(EaseExponentialIn, exponentialIn, EaseExponentialOut)
KITE_DEFINE_EASE(EaseExponentialOut, exponentialOut, EaseExponentialIn)
KITE_DEFINE_EASE(EaseExponentialInOut, exponentialInOut, EaseExponentialInOut)
KITE_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
KITE_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
KITE_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)

KITE_DEFINE_ELASTIC_EASE(EaseElasticIn, elasticIn, EaseElasticOut)
KITE_DEFINE_ELASTIC_EASE(EaseElasticOut, elasticOut, EaseElasticIn)
KITE_DEFINE_ELASTIC_EASE(EaseElasticInOut, elasticInOut, EaseElasticInOut)

KITE_DEFINE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
KITE_DEFINE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
KITE_DEFINE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)

KITE_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
KITE_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
KITE_DEFINE_EASE(EaseBackInOut, backInOut, EaseBackInOut)

KITE_DEFINE_EASE(EaseQuadraticActionIn, quadraticIn, EaseQuadraticActionIn)
KITE_DEFINE_EASE(EaseQuadraticActionOut, quadraticOut, EaseQuadraticActionOut)
KITE_DEFINE_EASE(EaseQuadraticActionInOut, quadraticInOut, EaseQuadraticActionInOut)
KITE_DEFINE_EASE(EaseQuarticActionIn, quarticIn, EaseQuarticActionIn)
KITE_DEFINE_EASE(EaseQuarticActionOut, quarticOut, EaseQuarticActionOut)
KITE_DEFINE_EASE(EaseQuarticActionInOut, quarticInOut, EaseQuarticActionInOut)
KITE_DEFINE_EASE(EaseQuinticActionIn, quinticIn, EaseQuinticActionIn)
KITE_DEFINE_EASE(EaseQuinticActionOut, quinticOut, EaseQuinticActionOut)
KITE_DEFINE_EASE(EaseQuinticActionInOut, quinticInOut, EaseQuinticActionInOut)
KITE_DEFINE_EASE(EaseCircleActionIn, circleIn, EaseCircleActionIn)
KITE_DEFINE_EASE(EaseCircleActionOut, circleOut, EaseCircleActionOut)
KITE_DEFINE_EASE(EaseCircleActionInOut, circleInOut, EaseCircleActionInOut)
KITE_DEFINE_EASE(EaseCubicActionIn, cubicIn, EaseCubicActionIn)
KITE_DEFINE_EASE(EaseCubicActionOut, cubicOut, EaseCubicActionOut)
KITE_DEFINE_EASE(EaseCubicActionInOut, cubicInOut, EaseCubicActionInOut)

} // namespace kite
