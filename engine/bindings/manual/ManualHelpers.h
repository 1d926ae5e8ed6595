#pragma once

#include "bindings/ErrorReporting.h"
#include "bindings/MozJS.h"
#include "bindings/Proxy.h"
#include "bindings/manual/ManualFailures.h"
#include "bindings/manual/NativeOf.h"

#include "base/Ref.h"

// What the hand-written natives share beside the class-checked look-ups of NativeOf.h: the
// script value of a native and the usual failures.
namespace kite::manual {

using script::nativeOf;

inline constexpr const char* kManualFile = JSB_MANUAL_FILE;

// The native behind `this` (computed when the call has no object `this`), when it is a T.
template <class T>
T* thisNative(JSContext* cx, const JS::CallArgs& args) {
    return script::thisNativeOf<T>(cx, args);
}

// The script object of a native (the existing one, or one made for its class); null for a null
// native or one of no registered class.
template <class T>
JS::Value objectValue(JSContext* cx, T* native) {
    js_proxy* proxy = native ? js_get_or_create_proxy(cx, native) : nullptr;
    return proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue();
}

// The binding log line and the message (raised unless an exception is pending); false.
inline bool fail(JSContext* cx, const char* function, const char* message, const char* file = kManualFile,
                 int line = 0) {
    return script::reportBindingError(cx, file, line, function, message);
}

// "<prefix>wrong number of arguments: %d, was expecting %d", raised at once, unlogged; false.
inline bool failCount(JSContext* cx, unsigned argc, unsigned expected, const char* prefix = "") {
    JS_ReportErrorUTF8(cx, "%swrong number of arguments: %d, was expecting %d", prefix, int(argc),
                       int(expected));
    return false;
}

// The message alone, raised at once, unlogged; false.
inline bool raise(JSContext* cx, const char* message) {
    JS_ReportErrorUTF8(cx, "%s", message);
    return false;
}

} // namespace kite::manual

// A logged failure with this line's number.
#define KITE_MANUAL_FAIL(cx, function, message)                                                              \
    ::kite::manual::fail((cx), (function), (message), ::kite::manual::kManualFile, __LINE__)
