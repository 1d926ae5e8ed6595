/*
 * Keeps one scripting world per process, gives it the native floor functions and times script
 * loops in it by thread CPU time. The world must be started before the functions that take its
 * context from the ScriptingCore singleton, since those start nothing. A paired loop evaluates its
 * two expressions once, then PairedRounds is given one timing callback for each side. A thrown
 * exception or a rejected return value turns into an error on the benchmark state.
 */
#include "floors/ScriptLoops.h"

#include "harness/PairedRounds.h"

#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/manual/UiManual.h"
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/ui/UiModule.h"
#include "core/Node.h"
#include "ui/Widget.h"

#include <string>

namespace kite::bench {

namespace {

// Whether the hand-written core functions are on "cc": a world may have been started with the
// generated tables alone.
bool hasManualLayer(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue cc(cx);
    bool found = false;
    if (!JS_GetProperty(cx, global, "cc", &cc) || !cc.isObject()) return false;
    JS::RootedObject ns(cx, &cc.toObject());
    // Only an own property counts. A failed lookup reads as absent, like a missing "cc".
    return JS_HasOwnProperty(cx, ns, "pAdd", &found) && found;
}

} // namespace

ScriptingCore* startScriptHost(bool withTables) {
    ScriptingCore* core = ScriptingCore::getInstance();
    // An engine installed earlier stays, and the world starts only when it has no context, so
    // repeated calls keep the same world.
    if (!ScriptEngineManager::currentEngine()) ScriptEngineManager::getInstance()->setScriptEngine(core);
    if (!core->getGlobalContext()) core->start();
    if (!withTables) return core;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // The entry for Node stands for the whole generated registration, so a second call registers
    // nothing twice.
    if (!jsb_find_type_class(typeid(Node).name())) register_all_kite(cx, global);
    // Looked up again because the line above may just have added it; without the generated tables
    // the hand-written layer is left out.
    if (jsb_find_type_class(typeid(Node).name()) && !hasManualLayer(cx, global))
        register_all_kite_manual(cx, global);
    return core;
}

ScriptingCore* startUiScriptHost() {
    ScriptingCore* core = startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // One check on Widget guards both registrations. The generated classes come first because the
    // hand-written listeners are put on them.
    if (!jsb_find_type_class(typeid(ui::Widget).name())) {
        register_all_kite_ui(cx, global);
        register_all_kite_ui_manual(cx, global);
    }
    return core;
}

// The array must end with JS_FS_END. With attributes of 0 the global stays writable and
// configurable, so a later call with the same name replaces the object.
void defineNatives(const char* name, const JSFunctionSpec* functions) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    // The first step that fails ends the chain, and its exception is dropped so that it can't
    // surface in a later script call.
    if (!object || !JS_DefineFunctions(cx, object, functions) ||
        !JS_DefineProperty(cx, global, name, object, 0))
        JS_ClearPendingException(cx);
}

namespace {

// The pinned ids of "x" and "y"; the benchmarks' host world lives as long as the process.
struct PointIds {
    JS::PersistentRootedId x, y;

    static const PointIds& of(JSContext* cx) {
        // Built from the context of the first call; later calls ignore their argument. The object
        // is never deleted, so no static destructor touches the persistent roots at process exit.
        static const PointIds* const ids = new PointIds{
            JS::PersistentRootedId(cx, JS::PropertyKey::NonIntAtom(JS_AtomizeAndPinString(cx, "x"))),
            JS::PersistentRootedId(cx, JS::PropertyKey::NonIntAtom(JS_AtomizeAndPinString(cx, "y")))};
        return *ids;
    }
};

} // namespace

// The result is written only once both fields are defined, so a caller that gets false finds it
// unchanged.
bool handMadePoint(JSContext* cx, double x, double y, JS::MutableHandleValue result) {
    const PointIds& ids = PointIds::of(cx);
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    constexpr unsigned kFields = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    JS::RootedValue field(cx, JS::DoubleValue(x));
    if (!JS_DefinePropertyById(cx, object, ids.x, field, kFields)) return false;
    field.setDouble(y);
    if (!JS_DefinePropertyById(cx, object, ids.y, field, kFields)) return false;
    result.setObject(*object);
    return true;
}

// A missing field reads as undefined and converts to NaN, which still counts as success. When
// converting y fails, x has already been written.
bool handReadPoint(JSContext* cx, JS::HandleValue value, double* x, double* y) {
    if (!value.isObject()) return false;
    const PointIds& ids = PointIds::of(cx);
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue fx(cx), fy(cx);
    return JS_GetPropertyById(cx, object, ids.x, &fx) && JS_GetPropertyById(cx, object, ids.y, &fy) &&
           JS::ToNumber(cx, fx, x) && JS::ToNumber(cx, fy, y);
}

bool emptyNative(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// The returned value is not rooted: the caller must root it before anything that can trigger a
// collection.
JS::Value scriptValue(const char* expression) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    return js_evaluate_string(cx, global, expression);
}

// Null stands for a non-object, an object without a proxy and a proxy whose pointer is null alike.
// The pointer carries no type, so the caller of the typed wrapper must name the right one.
void* scriptNativePointer(const char* expression) {
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue value(cx, scriptValue(expression));
    js_proxy* proxy = value.isObject() ? jsb_get_js_proxy(&value.toObject()) : nullptr;
    return proxy ? proxy->ptr : nullptr;
}

// The number is captured by copy, so the check may outlive this call. An integer 1000 and a double
// 1000.0 both match; NaN matches nothing.
LoopCheck returns(double value) {
    return [value](JS::HandleValue result) { return result.isNumber() && result.toNumber() == value; };
}

namespace {

// The text of the pending exception, which is cleared.
std::string takeException(JSContext* cx) {
    JS::RootedValue exception(cx);
    // A call that failed with nothing pending was terminated, not thrown from, so there is no
    // value to describe.
    if (!JS_GetPendingException(cx, &exception)) return "an uncatchable error";
    // Cleared before the conversion, which may run script of its own, and again after it in case
    // that script threw.
    JS_ClearPendingException(cx);
    JS::RootedString text(cx, JS::ToString(cx, exception));
    JS::UniqueChars chars = text ? JS_EncodeStringToUTF8(cx, text) : nullptr;
    JS_ClearPendingException(cx);
    return chars ? chars.get() : "an exception";
}

} // namespace

double timedScriptCall(benchmark::State& state, const char* fn, JS::HandleValue target, int count,
                       const LoopCheck& check) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValueArray<2> args(cx);
    args[0].set(target);
    args[1].setInt32(count);
    JS::RootedValue result(cx);
    // Arguments and result are rooted before the first clock reading, so only the call by name
    // lies between the two readings.
    const double start = threadCpuSeconds();
    const bool ok = JS_CallFunctionName(cx, global, fn, args, &result);
    const double seconds = threadCpuSeconds() - start;
    if (!ok) {
        const std::string error = std::string(fn) + " threw: " + takeException(cx);
        state.SkipWithError(error.c_str());
    } else if (!(check ? check(result) : returns(count)(result))) {
        // Converted after the clock has stopped. A loop that returns 10 where 1000 was due is
        // reported with the 10 in the message.
        JS::RootedString text(cx, JS::ToString(cx, result));
        JS::UniqueChars chars = text ? JS_EncodeStringToUTF8(cx, text) : nullptr;
        JS_ClearPendingException(cx);
        const std::string error =
            std::string(fn) + " left its work undone (it returned " + (chars ? chars.get() : "?") + ")";
        state.SkipWithError(error.c_str());
    }
    return seconds;
}

void pairedScriptLoop(benchmark::State& state, const char* fn, const char* candidate, const char* floor,
                      int count, const LoopCheck& candidateCheck, const LoopCheck& floorCheck) {
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue c(cx, scriptValue(candidate)), f(cx, scriptValue(floor));
    // Calls on undefined only throw: their times would be no figure.
    if (!c.isObject() || !f.isObject()) return state.SkipWithError("the benchmark script did not run");
    // Both callbacks capture by reference; the rooted values are declared before the rounds and so
    // outlive them.
    PairedRounds rounds([&] { return timedScriptCall(state, fn, c, count, candidateCheck); },
                        [&] { return timedScriptCall(state, fn, f, count, floorCheck); });
    rounds.run(state, count);
}

} // namespace kite::bench
