/*
 * Lets scripts change a native's reference count, run the engine's own life-cycle steps, and log
 * text. Two templates carry most of the work: the operation is a template argument, so each
 * exported function is a thin instance that finds the native behind this, runs the operation and
 * returns undefined. The life-cycle instances also set a flag on the scripting core first, which
 * keeps the event from being sent back to the script.
 */
#include "bindings/manual/LifecycleNatives.h"

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/NativeOf.h"

#include "base/Log.h"
#include "core/Component.h"
#include "core/Node.h"

#include <string>

using kite::script::thisNativeOf;

namespace {

// Raises the error and returns the false that tells the script engine an exception is pending.
bool failNoNative(JSContext* cx) {
    JS_ReportErrorUTF8(cx, "Invalid Native Object.");
    return false;
}

template <void (kite::Ref::*Operation)()>
bool countOperation(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The look-up asks for the base class Ref, so one retain and one release serve every class
    // they are registered on.
    kite::Ref* native = thisNativeOf<kite::Ref>(cx, args);
    if (!native) return failNoNative(cx);
    (native->*Operation)();
    // native is not touched after the operation, since a release may have destroyed it.
    args.rval().setUndefined();
    return true;
}

// The native operation itself, with the event not sent back to the script object.
template <class T, void (T::*Operation)()>
bool passthrough(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* native = thisNativeOf<T>(cx, args);
    if (!native) return failNoNative(cx);
    // The order matters: the flag has to be set before the operation runs, or a script onEnter
    // that calls this native would be sent the same event again. It is set after the native check,
    // so a failed call leaves it alone.
    ScriptingCore::getInstance()->setCalledFromScript(true);
    (native->*Operation)();
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_kite_retain(JSContext* cx, unsigned argc, JS::Value* vp) {
    return countOperation<&kite::Ref::retain>(cx, argc, vp);
}

bool js_kite_release(JSContext* cx, unsigned argc, JS::Value* vp) {
    return countOperation<&kite::Ref::release>(cx, argc, vp);
}

bool js_kite_Node_onEnter(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Node, &kite::Node::onEnter>(cx, argc, vp);
}

bool js_kite_Node_onExit(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Node, &kite::Node::onExit>(cx, argc, vp);
}

bool js_kite_Node_onEnterTransitionDidFinish(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Node, &kite::Node::onEnterTransitionDidFinish>(cx, argc, vp);
}

bool js_kite_Node_onExitTransitionDidStart(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Node, &kite::Node::onExitTransitionDidStart>(cx, argc, vp);
}

bool js_kite_Component_onEnter(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Component, &kite::Component::onEnter>(cx, argc, vp);
}

bool js_kite_Component_onExit(JSContext* cx, unsigned argc, JS::Value* vp) {
    return passthrough<kite::Component, &kite::Component::onExit>(cx, argc, vp);
}

bool js_kite_Node_init(JSContext*, unsigned argc, JS::Value* vp) {
    // Neither this nor the arguments are looked at, so the call succeeds on any object.
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

bool js_console_log(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) {
        JS_ReportErrorUTF8(cx, "js_console_log : wrong number of arguments");
        return false;
    }
    std::string text;
    if (!jsval_to_std_string(cx, args[0], &text))
        return JSB_REPORT_ERROR(cx, JSB_CORE_FILE, "js_console_log",
                                "js_console_log : Error processing arguments");
    // The text is passed as an argument and not as the format, so a "%d" in a script's message is
    // printed as it stands.
    kite::log("%s", text.c_str());
    args.rval().setUndefined();
    return true;
}
