#pragma once

#include "bindings/MozJS.h"
#include "bindings/Proxy.h"
#include "bindings/table/RefCast.h"

// The natives behind script objects for the hand-written functions: always checked for their
// class, so an object of another class never passes for this one.
namespace kite::script {

// The native of class T linked to the object; null when it has none or one of another class.
template <class T>
T* nativeOf(JSObject* object) {
    js_proxy* proxy = object ? jsb_get_js_proxy(object) : nullptr;
    return proxy && proxy->ptr ? bind::refCast<T>(proxy->ptr) : nullptr;
}

template <class T>
T* nativeOf(JS::HandleValue value) {
    return value.isObject() ? nativeOf<T>(&value.toObject()) : nullptr;
}

// The call's `this` object (computed for a call without one); null when it has none.
inline JSObject* thisObjectOf(JSContext* cx, const JS::CallArgs& args) {
    if (args.thisv().isObject()) return &args.thisv().toObject();
    JS::RootedObject computed(cx);
    if (!args.computeThis(cx, &computed)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return computed;
}

// The native of class T behind `this`.
template <class T>
T* thisNativeOf(JSContext* cx, const JS::CallArgs& args) {
    return nativeOf<T>(thisObjectOf(cx, args));
}

} // namespace kite::script
