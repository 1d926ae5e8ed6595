/*
 * Implements the script methods that wrap an interval action in another: repeat, repeatForever,
 * speed and easing. Each finds the action behind `this`, validates its arguments, creates the
 * wrapper around that action, and then points the same script object at the wrapper. The method
 * returns that object, so calls can be chained, each one wrapping the result of the last. The
 * wrapper is created while the object is still linked to the inner action; the old link goes only
 * afterwards.
 */
#include "bindings/manual/ActionWrapping.h"

#include "bindings/manual/ManualHelpers.h"

#include "actions/ActionEase.h"
#include "actions/Eases.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/Speed.h"
#include "core/Action.h"

#include <cmath>
#include <limits>
#include <string>

namespace kite::manual {

// The proxy's two slot values are copied out before the old proxy is removed and put into the new
// one, so what was stored with the script object survives the change of native. An object without
// a proxy starts with undefined slots.
void repointObject(JS::HandleObject object, Action* wrapper, const char* rootName) {
    JS::Value slots[2] = {JS::UndefinedValue(), JS::UndefinedValue()};
    if (js_proxy* old = jsb_get_js_proxy(object)) {
        slots[0] = old->slots[0].get();
        slots[1] = old->slots[1].get();
        jsb_remove_proxy(old, nullptr);
    }
    js_proxy* made = jsb_new_proxy(wrapper, object, rootName);
    made->slots[0] = slots[0];
    made->slots[1] = slots[1];
}

} // namespace kite::manual

namespace {

using kite::ActionInterval;
using kite::manual::failCount;

// The action behind `this`, or the logged failure "<function> : Invalid Native Object".
ActionInterval* actionOf(JSContext* cx, const JS::CallArgs& args, const char* function, int line) {
    ActionInterval* action = kite::manual::thisNative<ActionInterval>(cx, args);
    if (!action) {
        const std::string message = std::string(function) + " : Invalid Native Object";
        kite::manual::fail(cx, function, message.c_str(), kite::manual::kManualFile, line);
    }
    return action;
}

// Reads `this` as an object without checking, so ensureObjectThis must have succeeded first.
bool finish(JSContext* cx, const JS::CallArgs& args, kite::Action* wrapper, const char* rootName) {
    JS::RootedObject self(cx, &args.thisv().toObject());
    kite::manual::repointObject(self, wrapper, rootName);
    args.rval().setObject(*self);
    return true;
}

// `this` as an object (the native look-up computed it when it was not one).
bool ensureObjectThis(JSContext* cx, JS::CallArgs& args) {
    if (args.thisv().isObject()) return true;
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self) || !self) return false;
    args.setThis(JS::ObjectValue(*self));
    return true;
}

// A descriptor's number property; NaN when absent. False when the read or conversion fails.
bool numberProperty(JSContext* cx, JS::HandleObject object, const char* name, double* out) {
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, object, name, &value)) return false;
    return JS::ToNumber(cx, value, out);
}

// Takes and ignores the number so that its signature fits EaseMaker.
template <class Ease>
kite::ActionInterval* plain(ActionInterval* inner, double) {
    return Ease::create(inner);
}
template <class Ease>
kite::ActionInterval* withRate(ActionInterval* inner, double rate) {
    return Ease::create(inner, float(rate));
}
// A missing period arrives as NaN and becomes 0.3; any other number is used as given.
template <class Ease>
kite::ActionInterval* withPeriod(ActionInterval* inner, double period) {
    return Ease::create(inner, std::isnan(period) ? 0.3f : float(period));
}

using EaseMaker = kite::ActionInterval* (*)(ActionInterval*, double);

// The tags 0 to 33 (18, the Bezier ease, is made apart); rate eases need a number.
struct EaseRow {
    // Null in the Bezier row alone, which easing must branch around before calling through it.
    EaseMaker make;
    bool needsParam;
};
// The position in the table is the tag scripts pass, so rows must not be reordered or removed. The
// empty row at 18 keeps later tags in line: tag 19 is EaseQuadraticActionIn.
const EaseRow kEases[] = {
    {withRate<kite::EaseIn>, true},
    {withRate<kite::EaseOut>, true},
    {withRate<kite::EaseInOut>, true},
    {plain<kite::EaseExponentialIn>, false},
    {plain<kite::EaseExponentialOut>, false},
    {plain<kite::EaseExponentialInOut>, false},
    {plain<kite::EaseSineIn>, false},
    {plain<kite::EaseSineOut>, false},
    {plain<kite::EaseSineInOut>, false},
    {withPeriod<kite::EaseElasticIn>, false},
    {withPeriod<kite::EaseElasticOut>, false},
    {withPeriod<kite::EaseElasticInOut>, false},
    {plain<kite::EaseBounceIn>, false},
    {plain<kite::EaseBounceOut>, false},
    {plain<kite::EaseBounceInOut>, false},
    {plain<kite::EaseBackIn>, false},
    {plain<kite::EaseBackOut>, false},
    {plain<kite::EaseBackInOut>, false},
    {nullptr, false},
    {plain<kite::EaseQuadraticActionIn>, false},
    {plain<kite::EaseQuadraticActionOut>, false},
    {plain<kite::EaseQuadraticActionInOut>, false},
    {plain<kite::EaseQuarticActionIn>, false},
    {plain<kite::EaseQuarticActionOut>, false},
    {plain<kite::EaseQuarticActionInOut>, false},
    {plain<kite::EaseQuinticActionIn>, false},
    {plain<kite::EaseQuinticActionOut>, false},
    {plain<kite::EaseQuinticActionInOut>, false},
    {plain<kite::EaseCircleActionIn>, false},
    {plain<kite::EaseCircleActionOut>, false},
    {plain<kite::EaseCircleActionInOut>, false},
    {plain<kite::EaseCubicActionIn>, false},
    {plain<kite::EaseCubicActionOut>, false},
    {plain<kite::EaseCubicActionInOut>, false},
};
constexpr int kBezierTag = 18;

// Clamps before casting, because converting an out-of-range double to an integer is undefined in
// C++. The fraction is dropped: 2.9 gives 2 and -0.5 gives 0, while infinity gives the largest
// int32.
int32_t truncated(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (number <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(number);
}

} // namespace

bool js_kite_ActionInterval_repeat(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    constexpr const char* kName = "js_kite_ActionInterval_repeat";
    ActionInterval* action = actionOf(cx, args, kName, __LINE__);
    if (!action) return false;
    if (argc != 1) return failCount(cx, argc, 1, "js_kite_ActionInterval_repeat : ");
    double number = 0;
    if (!JS::ToNumber(cx, args[0], &number)) return false;
    const int32_t times = truncated(number);
    // Tested after truncation, so 0.5 is refused as 0, and so are NaN and text that is not a
    // number. What passes is positive, which makes the unsigned cast below exact.
    if (times <= 0)
        return kite::manual::raise(cx, "js_kite_ActionInterval_repeat : Repeat times must be greater than 0");
    if (!ensureObjectThis(cx, args)) return false;
    return finish(cx, args, kite::Repeat::create(action, uint32_t(times)), "kite::Repeat");
}

bool js_kite_ActionInterval_repeatForever(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ActionInterval* action = actionOf(cx, args, "js_kite_ActionInterval_repeatForever", __LINE__);
    if (!action) return false;
    if (argc != 0) return failCount(cx, argc, 0, "js_kite_ActionInterval_repeatForever : ");
    if (!ensureObjectThis(cx, args)) return false;
    return finish(cx, args, kite::RepeatForever::create(action), "kite::RepeatForever");
}

// Zero is accepted; a negative speed is refused before any wrapper is made.
bool js_kite_ActionInterval_speed(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ActionInterval* action = actionOf(cx, args, "js_kite_ActionInterval_speed", __LINE__);
    if (!action) return false;
    if (argc != 1) return failCount(cx, argc, 1, "js_kite_ActionInterval_speed : ");
    double speed = 0;
    if (!JS::ToNumber(cx, args[0], &speed)) return false;
    if (speed < 0)
        return kite::manual::raise(cx, "js_kite_ActionInterval_speed : Speed must not be negative");
    if (!ensureObjectThis(cx, args)) return false;
    return finish(cx, args, kite::Speed::create(action, float(speed)), "kite::Speed");
}

// Each descriptor wraps the result of the one before, so the last is outermost: {tag: 0, param: 2}
// then {tag: 6} gives EaseSineIn around EaseIn around the action. Unusable descriptors are
// skipped, but a missing rate or a failed creation raises an error, and the script object then
// keeps its original action.
bool js_kite_ActionInterval_easing(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ActionInterval* current = actionOf(cx, args, "js_kite_ActionInterval_easing", __LINE__);
    if (!current) return false;
    constexpr const char* kInvalid =
        "js_kite_ActionInterval_easing : Invalid action: At least one action was expecting parameter";
    JS::RootedObject descriptor(cx);
    for (unsigned i = 0; i < argc; ++i) {
        if (!args[i].isObject()) continue;
        descriptor = &args[i].toObject();
        double tag = 0, param = 0;
        JS::RootedValue tagValue(cx);
        if (!JS_GetProperty(cx, descriptor, "tag", &tagValue) || !JS::ToNumber(cx, tagValue, &tag)) {
            // The loop goes on after a failed read, so the exception must not stay pending.
            JS_ClearPendingException(cx);
            continue;
        }
        if (!numberProperty(cx, descriptor, "param", &param)) {
            JS_ClearPendingException(cx);
            // An unreadable param counts as absent: a rate ease then raises an error, an elastic
            // one uses its default period, and the plain ones ignore it.
            param = std::numeric_limits<double>::quiet_NaN();
        }
        // Written as a negated range so that NaN, which is what a missing tag converts to, is
        // skipped too. The floor test drops fractions such as 3.5. What remains is a whole number
        // from 0 to 33, a valid index into kEases.
        if (!(tag >= 0 && tag <= 33) || tag != std::floor(tag)) continue;
        const int index = int(tag);
        ActionInterval* next = nullptr;
        if (index == kBezierTag) {
            double p2 = 0, p3 = 0, p4 = 0;
            // A failed read here drops this descriptor alone; current is untouched and the next
            // one wraps it instead.
            if (!numberProperty(cx, descriptor, "param2", &p2) ||
                !numberProperty(cx, descriptor, "param3", &p3) ||
                !numberProperty(cx, descriptor, "param4", &p4)) {
                JS_ClearPendingException(cx);
                continue;
            }
            kite::EaseBezierAction* bezier = kite::EaseBezierAction::create(current);
            if (bezier) bezier->setBezierParamer(float(param), float(p2), float(p3), float(p4));
            next = bezier;
        } else {
            const EaseRow& row = kEases[index];
            // The number is demanded just for the rows that cannot do without it. Raising here
            // abandons the chain built so far, as finish has not run yet.
            if (row.needsParam && std::isnan(param)) return kite::manual::raise(cx, kInvalid);
            next = row.make(current, param);
        }
        if (!next) return kite::manual::raise(cx, kInvalid);
        current = next;
    }
    if (!ensureObjectThis(cx, args)) return false;
    return finish(cx, args, current, "kite::EaseAction");
}
