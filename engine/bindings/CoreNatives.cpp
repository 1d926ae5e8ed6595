/*
 * Creates the script global and installs the native functions that scripts call on it and on
 * __jsc__. createGlobalObject has to come first, as registerDefaultClasses fills the object it
 * returns. The natives share one protocol: they set a return value and return true, or return
 * false to make the call fail in script. Those that need engine state go through the ScriptingCore
 * singleton, and both script runners, require and executeScript, end in runScriptArgument.
 */
#include "bindings/ErrorReporting.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptingCore.h"

#include "base/Version.h"
#include "core/Application.h"

#include <cstring>
#include <string>

namespace {

// JSCLASS_GLOBAL_FLAGS reserves the slots the engine needs in a global object; JS_NewGlobalObject
// requires a class that has them.
const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                              nullptr};

// Scripts can neither reassign nor delete functions of either set; those with the second are also
// hidden from enumeration.
constexpr unsigned kFunctionAttributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
constexpr unsigned kGlobalAttributes = JSPROP_READONLY | JSPROP_PERMANENT;

// On false the error is already pending, so the native must return false at once without setting a
// result.
bool refuseArguments(JSContext* cx, const JS::CallArgs& args, const char* name) {
    if (args.length() == 0) return true;
    JS_ReportErrorUTF8(cx, "Invalid number of arguments in %s", name);
    return false;
}

bool returnInternedString(JSContext* cx, const JS::CallArgs& args, const char* text) {
    // A pinned atom is not collected while the runtime lives. That suits a few fixed texts; texts
    // that vary from call to call would pile up.
    JSString* string = JS_AtomizeAndPinString(cx, text);
    if (!string) return false;
    args.rval().setString(string);
    return true;
}

bool JSB_core_getPlatform(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!refuseArguments(cx, args, "__getPlatform")) return false;
    kite::Application* application = kite::Application::getInstance();
    // With no Application instance the answer is OS_IPHONE instead of an error.
    const int platform = application ? static_cast<int>(application->getTargetPlatform())
                                     : static_cast<int>(kite::ApplicationProtocol::Platform::OS_IPHONE);
    args.rval().setInt32(platform);
    return true;
}

bool JSB_core_getOS(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!refuseArguments(cx, args, "__getOS")) return false;
    return returnInternedString(cx, args, "iOS");
}

bool JSB_core_getVersion(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!refuseArguments(cx, args, "__getVersion")) return false;
    char version[256] = {0};
    // Copies at most 254 bytes into the zeroed buffer, so the text stays terminated; a longer
    // version is cut.
    std::strncpy(version, kite::engineVersion(), 254);
    return returnInternedString(cx, args, version);
}

bool JSB_core_restartVM(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 0)
        return JSB_REPORT_ERROR(cx, JSB_CORE_FILE, "JSB_core_restartVM",
                                "Invalid number of arguments in __restartVM");
    // The world is rebuilt once the calling script has returned to native code.
    ScriptingCore::getInstance()->requestRestart();
    args.rval().setUndefined();
    return true;
}

// Walks the table until an entry without a name, so each table must end with JS_FS_END. It stops
// at the first failure and leaves the functions defined before it in place.
bool defineFunctions(JSContext* cx, JS::HandleObject target, const JSFunctionSpec* specs) {
    for (const JSFunctionSpec* spec = specs; spec->name.string(); ++spec)
        if (!JS_DefineFunction(cx, target, spec->name.string(), spec->call.op, spec->nargs, spec->flags))
            return false;
    return true;
}

} // namespace

// Returns null on failure. The result is a bare pointer, so the caller must root it before the
// next call that can collect.
JSObject* createGlobalObject(JSContext* cx, bool debug) {
    (void)debug; // no debugger object in this system
    JS::RealmOptions options;
    // The new-global hook is held back here and fired below, once the standard classes exist, so
    // that a debugger does not see a half-built global.
    JS::RootedObject global(
        cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::DontFireOnNewGlobalHook, options));
    if (!global) return nullptr;
    // InitRealmStandardClasses works on the current realm, so the new global's realm must be
    // entered first.
    JSAutoRealm realm(cx, global);
    if (!JS::InitRealmStandardClasses(cx)) return nullptr;
    JS_FireOnNewGlobalObject(cx, global);
    return global;
}

// The caller must have entered the realm of global, since the plain objects are created in the
// current one. Each failure ends the setup and keeps what was already defined; nothing is returned
// to tell the caller.
void registerDefaultClasses(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue cc(cx);
    if (!JS_GetProperty(cx, global, "cc", &cc)) return;
    // An existing cc object is kept with its contents; one is created only when the property is
    // undefined.
    if (cc.isUndefined()) {
        JS::RootedObject object(cx, JS_NewPlainObject(cx));
        if (!object) return;
        cc.setObject(*object);
        if (!JS_SetProperty(cx, global, "cc", cc)) return;
    }
    JS::RootedObject jsc(cx, JS_NewPlainObject(cx));
    if (!jsc) return;
    JS::RootedValue jscValue(cx, JS::ObjectValue(*jsc));
    if (!JS_SetProperty(cx, global, "__jsc__", jscValue)) return;

    // Some natives are reachable twice: __jsc__.garbageCollect and the global forceGC run the same
    // function, and executeScript is in both tables.
    static const JSFunctionSpec jscFunctions[] = {
        JS_FN("garbageCollect", ScriptingCore::forceGC, 0, kFunctionAttributes),
        JS_FN("dumpRoot", ScriptingCore::dumpRoot, 0, kFunctionAttributes),
        JS_FN("addGCRootObject", ScriptingCore::addGCRootObject, 1, kFunctionAttributes),
        JS_FN("removeGCRootObject", ScriptingCore::removeGCRootObject, 1, kFunctionAttributes),
        JS_FN("executeScript", ScriptingCore::executeScript, 1, kFunctionAttributes),
        JS_FS_END};
    static const JSFunctionSpec globalFunctions[] = {
        JS_FN("require", ScriptingCore::require, 1, kGlobalAttributes),
        JS_FN("log", ScriptingCore::log, 0, kGlobalAttributes),
        JS_FN("executeScript", ScriptingCore::executeScript, 1, kGlobalAttributes),
        JS_FN("forceGC", ScriptingCore::forceGC, 0, kGlobalAttributes),
        JS_FN("__getPlatform", JSB_core_getPlatform, 0, kGlobalAttributes),
        JS_FN("__getOS", JSB_core_getOS, 0, kGlobalAttributes),
        JS_FN("__getVersion", JSB_core_getVersion, 0, kGlobalAttributes),
        JS_FN("__restartVM", JSB_core_restartVM, 0, kFunctionAttributes),
        JS_FS_END};
    // The global functions are defined only after the whole __jsc__ table has succeeded.
    if (defineFunctions(cx, jsc, jscFunctions)) defineFunctions(cx, global, globalFunctions);
}

bool ScriptingCore::forceGC(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The collection runs in full before the call returns to script.
    JS_GC(cx);
    args.rval().setUndefined();
    return true;
}

bool ScriptingCore::dumpRoot(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

namespace {

// The "o" conversion: null and undefined give no object; a failed conversion is no object.
JSObject* argumentObject(JSContext* cx, JS::HandleValue value) {
    if (value.isNullOrUndefined()) return nullptr;
    JS::RootedObject object(cx);
    // A primitive is boxed: 5 gives a new Number object, a different one on each call.
    if (!JS_ValueToObject(cx, value, &object)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return object;
}

} // namespace

namespace {

// addGCRootObject and removeGCRootObject: one argument exactly, else failure without a message.
bool withRootArgument(JSContext* cx, unsigned argc, JS::Value* vp, void (*apply)(JSObject*)) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return false;
    // Rooted at once, because argumentObject returns a bare pointer.
    JS::RootedObject object(cx, argumentObject(cx, args[0]));
    // Null, undefined and values that fail to convert skip the action, yet the call succeeds.
    if (object) apply(object);
    args.rval().setUndefined();
    return true;
}

} // namespace

bool ScriptingCore::addGCRootObject(JSContext* cx, unsigned argc, JS::Value* vp) {
    // withRootArgument takes a plain function pointer, so the lambda can capture nothing and
    // fetches the core through getInstance().
    return withRootArgument(cx, argc, vp, [](JSObject* object) { getInstance()->addRootObject(object); });
}

bool ScriptingCore::removeGCRootObject(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withRootArgument(cx, argc, vp, [](JSObject* object) { getInstance()->removeRootObject(object); });
}

bool ScriptingCore::executeScript(JSContext* cx, unsigned argc, JS::Value* vp) {
    return runScriptArgument(cx, argc, vp, "executeScript");
}

bool ScriptingCore::require(JSContext* cx, unsigned argc, JS::Value* vp) {
    return runScriptArgument(cx, argc, vp, "require");
}

// Runs the script named by the first argument. With exactly two arguments, the second a string, it
// runs in the debug global; otherwise it runs in the caller's current global. So
// executeScript("a.js", "x") picks the debug global whatever "x" says, as that text appears only
// in the error message.
bool ScriptingCore::runScriptArgument(JSContext* cx, unsigned argc, JS::Value* vp, const char* operation) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The script runner is not given args, so the call yields undefined and not the script's own
    // result.
    args.rval().setUndefined();
    if (argc == 0) return true;
    // Converting a non-string may run script code and throw; returning false then passes that
    // exception on to the caller.
    JS::RootedString pathString(cx, args[0].isString() ? args[0].toString() : JS::ToString(cx, args[0]));
    if (!pathString) return false;
    JSStringWrapper path(pathString, cx);
    ScriptingCore* core = getInstance();
    if (argc == 2 && args[1].isString()) {
        JSStringWrapper name(args[1], cx);
        if (!core->_debugGlobal) {
            JS_ReportErrorUTF8(cx, "Invalid global object: %s", name.get());
            return false;
        }
        JS::RootedObject debugGlobal(cx, core->_debugGlobal);
        return core->runScriptFromHost(path.get(), debugGlobal, cx, operation);
    }
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    return core->runScriptFromHost(path.get(), global, cx, operation);
}

bool ScriptingCore::log(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (argc == 0) return true;
    // Only the first argument is logged; further ones are ignored.
    JS::RootedString text(cx, JS::ToString(cx, args[0]));
    if (!text) {
        // A value that cannot become a string, such as a symbol, logs nothing, and the exception
        // is dropped so that logging does not break the calling script.
        JS_ClearPendingException(cx);
        return true;
    }
    JSStringWrapper wrapper(text, cx);
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    js_log("%s", wrapper.get());
    return true;
}
