// __e: the engine's ease curves computed in C++, and targets of tween and progress actions made
// on the C++ side, for the ease, tween and progress scripts.
#include "EaseProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "actions/ActionTween.h"
#include "actions/TweenFunction.h"
#include "core/Node.h"

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

namespace {

// Holds one reference for each native handed to scripts, taken in giveEaseProbeNative and dropped
// in releaseEaseProbe. The element type is Ref so that recorders and timers can share the list.
std::vector<Ref*> g_easeProbeMade;

// Takes its own reference before making the proxy, so the native outlives both the autorelease
// pool and its script object. When no proxy can be made the script gets null, and the native stays
// in the list until the release.
template <class T>
bool giveEaseProbeNative(JSContext* cx, const JS::CallArgs& args, T* native) {
    native->retain();
    g_easeProbeMade.push_back(native);
    js_proxy* proxy = js_get_or_create_proxy<Node>(cx, native);
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// A node that records what tweens hand it.
class TweenRecorder : public Node, public ActionTweenDelegate {
public:
    // Keeps the calls in arrival order and stores the key first, the reverse of the parameter
    // order, to match the pairs tweenCalls returns.
    void updateTweenAction(float value, const std::string& key) override { calls.emplace_back(key, value); }
    std::vector<std::pair<std::string, float>> calls;
};

using PlainCurve = float (*)(float);
using ParameterCurve = float (*)(float, float);

struct NamedPlainCurve {
    const char* name;
    PlainCurve curve;
};
struct NamedParameterCurve {
    const char* name;
    ParameterCurve curve;
};

// easeCurve compares these names exactly, case included, and calls the entry with t alone. A curve
// that takes a second number belongs in kParameterCurves, because the function pointer types
// differ.
const NamedPlainCurve kPlainCurves[] = {
    {"sineIn", easing::sineIn},
    {"sineOut", easing::sineOut},
    {"sineInOut", easing::sineInOut},
    {"quadraticIn", easing::quadraticIn},
    {"quadraticOut", easing::quadraticOut},
    {"quadraticInOut", easing::quadraticInOut},
    {"cubicIn", easing::cubicIn},
    {"cubicOut", easing::cubicOut},
    {"cubicInOut", easing::cubicInOut},
    {"quarticIn", easing::quarticIn},
    {"quarticOut", easing::quarticOut},
    {"quarticInOut", easing::quarticInOut},
    {"quinticIn", easing::quinticIn},
    {"quinticOut", easing::quinticOut},
    {"quinticInOut", easing::quinticInOut},
    {"exponentialIn", easing::exponentialIn},
    {"exponentialOut", easing::exponentialOut},
    {"exponentialInOut", easing::exponentialInOut},
    {"circleIn", easing::circleIn},
    {"circleOut", easing::circleOut},
    {"circleInOut", easing::circleInOut},
    {"backIn", easing::backIn},
    {"backOut", easing::backOut},
    {"backInOut", easing::backInOut},
    {"bounceIn", easing::bounceIn},
    {"bounceOut", easing::bounceOut},
    {"bounceInOut", easing::bounceInOut},
};
const NamedParameterCurve kParameterCurves[] = {
    {"elasticIn", easing::elasticIn},       {"elasticOut", easing::elasticOut},
    {"elasticInOut", easing::elasticInOut}, {"rateIn", easing::rateIn},
    {"rateOut", easing::rateOut},           {"rateInOut", easing::rateInOut},
};

// Fills out[0..count-1] from the arguments starting at index from. An argument past the end reads
// as undefined and becomes NaN, not an error; false means the conversion itself threw, as it does
// for a symbol.
bool readNumbers(JSContext* cx, const JS::CallArgs& args, unsigned from, float* out, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        double number = 0;
        if (!JS::ToNumber(cx, args.get(from + i), &number)) return false;
        out[i] = float(number);
    }
    return true;
}

// curve(name, t[, parameter]) or curve("bezier", t, p0, p1, p2, p3): the engine's eased
// progress.
bool easeCurve(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    // One slot for t and four for the parameters, read before the curve is known. For
    // curve("sineIn", 0.5) the array is 0.5 followed by four NaNs, and only the first is used.
    float values[5] = {};
    if (!jsval_to_std_string(cx, args.get(0), &name) || !readNumbers(cx, args, 1, values, 5)) return false;
    const float t = values[0];
    for (const NamedPlainCurve& c : kPlainCurves) {
        if (name == c.name) {
            args.rval().setDouble(double(c.curve(t)));
            return true;
        }
    }
    for (const NamedParameterCurve& c : kParameterCurves) {
        if (name == c.name) {
            // The parameter is the third script argument: curve("rateIn", 0.5, 2) calls
            // rateIn(0.5, 2). Left out, it reaches the curve as NaN.
            args.rval().setDouble(double(c.curve(t, values[1])));
            return true;
        }
    }
    if (name == "bezier") {
        // Scripts pass t before the four control values, while cubicBezierAt takes it last.
        args.rval().setDouble(double(easing::cubicBezierAt(values[1], values[2], values[3], values[4], t)));
        return true;
    }
    JS_ReportErrorUTF8(cx, "curve: no curve named %s", name.c_str());
    return false;
}

bool tweenRecorder(JSContext* cx, unsigned argc, JS::Value* vp) {
    auto* node = new TweenRecorder();
    // The pool takes over the creation reference, so the one taken in giveEaseProbeNative is what
    // keeps the recorder once the pool is cleared.
    node->autorelease();
    return giveEaseProbeNative(cx, JS::CallArgsFromVp(argc, vp), node);
}

// tweenCalls(node): [[key, value], ...] handed to the recorder since the last call.
bool tweenCalls(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<TweenRecorder*>(nativeOf(args.get(0)));
    if (!node) {
        JS_ReportErrorUTF8(cx, "tweenCalls(recorder)");
        return false;
    }
    JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
    // Rooted outside the loop and reused, since every allocation below may collect or move
    // objects. A finished pair is kept alive by the list it was put in.
    JS::RootedObject pair(cx);
    JS::RootedValue value(cx);
    uint32_t i = 0;
    for (const auto& [key, number] : node->calls) {
        pair = JS::NewArrayObject(cx, 0);
        value = std_string_to_jsval(cx, key);
        JS_SetElement(cx, pair, 0, value);
        JS_SetElement(cx, pair, 1, double(number));
        value.setObject(*pair);
        JS_SetElement(cx, list, i++, value);
    }
    // Emptied only after copying, so the next call returns just the later updates.
    node->calls.clear();
    args.rval().setObject(*list);
    return true;
}

bool progressTimer(JSContext* cx, unsigned argc, JS::Value* vp) {
    return giveEaseProbeNative(cx, JS::CallArgsFromVp(argc, vp), ProgressTimer::create(Sprite::create()));
}

// percentage(timer[, value]): sets the percentage when given one, then reads it.
bool percentage(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* timer = dynamic_cast<ProgressTimer*>(nativeOf(args.get(0)));
    if (!timer) {
        JS_ReportErrorUTF8(cx, "percentage(timer)");
        return false;
    }
    // The argument count decides, not the value: percentage(timer, undefined) sets NaN, whereas
    // percentage(timer) only reads.
    if (args.length() > 1) {
        double value = 0;
        if (!JS::ToNumber(cx, args[1], &value)) return false;
        timer->setPercentage(float(value));
    }
    args.rval().setDouble(double(timer->getPercentage()));
    return true;
}

} // namespace

// Gives up the probe's references only, so a target retained elsewhere lives on. Clearing the list
// makes a second call do nothing.
void releaseEaseProbe() {
    for (Ref* native : g_easeProbeMade) native->release();
    g_easeProbeMade.clear();
}

void registerEaseProbe(JSContext* cx, JS::HandleObject global) {
    // The number after each function is the length scripts see, not a limit that is enforced, so
    // curve can be called with two arguments.
    static const JSFunctionSpec functions[] = {
        JS_FN("curve", easeCurve, 6, 0),       JS_FN("tweenRecorder", tweenRecorder, 0, 0),
        JS_FN("tweenCalls", tweenCalls, 1, 0), JS_FN("progressTimer", progressTimer, 0, 0),
        JS_FN("percentage", percentage, 2, 0), JS_FS_END};
    defineTestObject(cx, global, "__e", functions);
}

} // namespace kite::test
