// The general callers of script functions, and the configuration hand-over.
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"

namespace {

// Calls script functions for the engine, either by property name on an owner object or directly as
// a function value with a given this. Both callers check their input, enter a realm, hold a
// ScriptEntry during the call and pass a failure to reportPendingException. The configuration
// hand-over is built on the by-name caller. The override test calls no method itself; it only
// compares what a property look-up finds with a native function.
JS::MutableHandleValue resultOf(JS::Value* result, JS::MutableHandleValue local) {
    return result ? JS::MutableHandleValue::fromMarkedLocation(result) : local;
}

} // namespace

bool ScriptingCore::executeFunctionWithOwner(JS::HandleValue owner, const char* name, unsigned argc,
                                             const JS::Value* argv, JS::Value* result) {
    if (!_cx || !name || !owner.isObject()) return false;
    JS::RootedObject object(_cx, &owner.toObject());
    JSAutoRealm realm(_cx, object);
    bool found = false;
    bool ok = false;
    JS::RootedValue function(_cx);
    // A missing or undefined property leaves ok false, so the caller cannot tell it from a
    // function that threw.
    if (JS_HasProperty(_cx, object, name, &found) && found && JS_GetProperty(_cx, object, name, &function) &&
        !function.isUndefined()) {
        JS::RootedValue local(_cx);
        ScriptEntry entry(this);
        ok = JS_CallFunctionValue(_cx, object, function, JS::HandleValueArray::fromMarkedLocation(argc, argv),
                                  resultOf(result, &local));
    }
    // The engine sees only the failure.
    if (!ok) kite::script::reportPendingException(_cx);
    return ok;
}

void ScriptingCore::executeJSFunctionWithThisObj(JS::HandleValue thisValue, JS::HandleValue function,
                                                 unsigned argc, const JS::Value* argv, JS::Value* result) {
    if (thisValue.isUndefined() && function.isUndefined()) return;
    // A primitive this, such as a number, ends here without a call; null and undefined go on as a
    // null this object.
    if (!_cx || !_global || !(thisValue.isObject() || thisValue.isNullOrUndefined())) return;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    JS::RootedObject thisObject(_cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    JS::RootedValue local(_cx);
    bool ok;
    {
        ScriptEntry entry(this);
        ok = JS_CallFunctionValue(_cx, thisObject, function,
                                  JS::HandleValueArray::fromMarkedLocation(argc, argv),
                                  resultOf(result, &local));
    }
    if (!ok) kite::script::reportPendingException(_cx);
}

bool ScriptingCore::isFunctionOverriddenInJS(JS::HandleObject object, const char* name, JSNative native) {
    if (!_cx || !object) return false;
    JS::RootedValue value(_cx);
    if (!JS_GetProperty(_cx, object, name, &value)) {
        kite::script::reportPendingException(_cx);
        return false;
    }
    // A number, string or boolean is no override.
    if (!value.isObject()) return false;
    JS::RootedObject function(_cx, &value.toObject());
    // Without a native to compare with, any object counts as an override, callable or not.
    return !native || !JS_IsNativeFunction(function, native);
}

bool ScriptingCore::parseConfig(kite::ConfigType type, const char* text) {
    if (!_cx || !_global) return false;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    JS::RootedValueArray<2> args(_cx);
    args[0].setInt32(int32_t(type));
    args[1].set(c_string_to_jsval(_cx, text));
    JS::RootedValue owner(_cx, JS::ObjectValue(*global));
    // The result says whether the call succeeded, not what the script returned; it is false when
    // the global has no __onParseConfig.
    return executeFunctionWithOwner(owner, "__onParseConfig", 2, args.begin());
}
