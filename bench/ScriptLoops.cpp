/*
 * Brings up the process-wide script engine for benchmarks and times script functions on it.
 * startScriptHost() or startUiScriptHost() comes first, since the other helpers take their context
 * from the ScriptingCore singleton. Both add only what is not there yet, so several benchmarks can
 * call them in any order. pairedScriptLoop() then evaluates two expressions to objects and times
 * one script function on each in turn.
 */
#include "ScriptLoops.h"

#include "PairedRounds.h"

#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/auto/core/CoreModule.h"
#include "bindings/auto/ui/UiModule.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/manual/UiManual.h"
#include "core/Node.h"
#include "ui/Widget.h"

namespace kite::bench {

namespace {

// Whether the hand-written layer is on the node class of the type map: a world may have been
// started with the generated tables alone.
bool hasManualLayer(JSContext* cx, js_type_class* node) {
    JS::RootedObject proto(cx, node->proto);
    bool found = false;
    // "retain" serves as the mark of the hand-written layer. A null prototype or a failed lookup
    // counts as absent.
    return proto && JS_HasOwnProperty(cx, proto, "retain", &found) && found;
}

} // namespace

ScriptingCore* startScriptHost(bool withTables) {
    ScriptingCore* core = ScriptingCore::getInstance();
    if (!ScriptEngineManager::currentEngine()) ScriptEngineManager::getInstance()->setScriptEngine(core);
    if (!core->getGlobalContext()) core->start();
    if (!withTables) return core;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    if (!jsb_find_type_class(typeid(Node).name())) register_all_kite(cx, global);
    // Looked up again, because the class may have entered the map only through the registration
    // above. The manual layer goes on top of it and so must come second.
    js_type_class* node = jsb_find_type_class(typeid(Node).name());
    if (node && !hasManualLayer(cx, node)) register_all_kite_manual(cx, global);
    return core;
}

ScriptingCore* startUiScriptHost() {
    ScriptingCore* core = startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // The widget class stands for both UI tables: if it is known, neither is registered again.
    if (!jsb_find_type_class(typeid(ui::Widget).name())) {
        register_all_kite_ui(cx, global);
        register_all_kite_ui_manual(cx, global);
    }
    return core;
}

void defineNatives(const char* name, const JSFunctionSpec* functions) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    // A failure at any step is cleared, so the caller is not told and the script may find no such
    // global.
    if (!object || !JS_DefineFunctions(cx, object, functions) ||
        !JS_DefineProperty(cx, global, name, object, 0))
        JS_ClearPendingException(cx);
}

bool emptyNative(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

JS::Value scriptValue(const char* expression) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    // The value returned is not rooted. A caller has to root it before anything else can collect,
    // as pairedScriptLoop() does.
    return js_evaluate_string(cx, global, expression);
}

double timedScriptCall(const char* fn, JS::HandleValue target, int count) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValueArray<2> args(cx);
    args[0].set(target);
    args[1].setInt32(count);
    JS::RootedValue result(cx);
    // Taken after the arguments are rooted, so the time covers the call alone. A call that throws
    // still returns its time.
    const double start = threadCpuSeconds();
    if (!JS_CallFunctionName(cx, global, fn, args, &result)) JS_ClearPendingException(cx);
    return threadCpuSeconds() - start;
}

void pairedScriptLoop(benchmark::State& state, const char* fn, const char* candidate, const char* floor,
                      int count) {
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    // c is rooted before the second expression is evaluated, which may itself collect.
    JS::RootedValue c(cx, scriptValue(candidate)), f(cx, scriptValue(floor));
    // Calls on undefined only throw: their times would be no figure.
    if (!c.isObject() || !f.isObject()) return state.SkipWithError("the benchmark script did not run");
    PairedRounds rounds([&] { return timedScriptCall(fn, c, count); },
                        [&] { return timedScriptCall(fn, f, count); });
    rounds.run(state, count);
}

} // namespace kite::bench
