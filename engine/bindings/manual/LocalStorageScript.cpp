/*
 * Gives scripts a persistent key and value store as sys.localStorage. The three natives share
 * readTexts, which checks the count and converts the arguments before the store is touched, and
 * each then makes one store call and returns its result. Registration builds the script objects
 * first and opens the store last, so the store is opened only when every function could be
 * defined.
 */
#include "bindings/manual/LocalStorageScript.h"

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"

#include "base/FileUtils.h"
#include "base/LocalStorage.h"

#include <string>

namespace {

constexpr const char* kLocalStorageFile =
    "frameworks/js-bindings/bindings/manual/localstorage/js_bindings_system_functions";
// Scripts can list the functions but can neither replace nor delete them. The sys and localStorage
// properties are defined as enumerable only and stay replaceable.
constexpr unsigned kAttributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

// The exact count, then every argument as text (all converted before any is judged).
template <unsigned N>
bool readTexts(JSContext* cx, const JS::CallArgs& args, const char* function, int line,
               std::string (&out)[N]) {
    // N is deduced from the caller's array, so its size is also the exact number of arguments the
    // native accepts.
    if (args.length() != N)
        return kite::script::reportBindingError(cx, kLocalStorageFile, line, function,
                                                "Invalid number of arguments");
    bool ok = true;
    // The conversion stands left of && so that it runs even after an earlier one failed; with ok
    // first, the remaining arguments would be skipped.
    for (unsigned i = 0; i < N; ++i) ok = jsval_to_std_string(cx, args[i], &out[i]) && ok;
    if (!ok)
        return kite::script::reportBindingError(cx, kLocalStorageFile, line, function,
                                                "Error processing arguments");
    return true;
}

} // namespace

bool JSB_localStorageGetItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key[1];
    if (!readTexts(cx, args, "JSB_localStorageGetItem", __LINE__, key)) return false;
    const std::string value = kite::localStorageGetItem(key[0]);
    // An empty value is returned as the script engine's own empty string, with no conversion.
    args.rval().set(value.empty() ? JS_GetEmptyStringValue(cx) : std_string_to_jsval(cx, value));
    return true;
}

bool JSB_localStorageSetItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string pair[2];
    if (!readTexts(cx, args, "JSB_localStorageSetItem", __LINE__, pair)) return false;
    args.rval().setBoolean(kite::localStorageSetItem(pair[0], pair[1]));
    return true;
}

bool JSB_localStorageRemoveItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key[1];
    if (!readTexts(cx, args, "JSB_localStorageRemoveItem", __LINE__, key)) return false;
    args.rval().setBoolean(kite::localStorageRemoveItem(key[0]));
    return true;
}

void register_all_system(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject sys(cx, JS_NewPlainObject(cx));
    JS::RootedObject storage(cx, JS_NewPlainObject(cx));
    // The chain stops at its first failure, so each step may rely on the objects made before it.
    if (!sys || !storage || !JS_DefineProperty(cx, global, "sys", sys, JSPROP_ENUMERATE) ||
        !JS_DefineProperty(cx, sys, "localStorage", storage, JSPROP_ENUMERATE) ||
        !JS_DefineFunction(cx, storage, "getItem", JSB_localStorageGetItem, 1, kAttributes) ||
        !JS_DefineFunction(cx, storage, "removeItem", JSB_localStorageRemoveItem, 1, kAttributes) ||
        !JS_DefineFunction(cx, storage, "setItem", JSB_localStorageSetItem, 2, kAttributes)) {
        // The function returns nothing, so a pending exception is reported here and not left for
        // the caller.
        kite::script::reportPendingException(cx);
        return;
    }
    // The writable path ends with "/".
    kite::localStorageInit(kite::FileUtils::getInstance()->getWritablePath() + "jsb.sqlite");
}
