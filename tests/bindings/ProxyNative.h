#pragma once

#include "bindings/Proxy.h"

namespace kite::test {

// The engine object that a script value stands for, or null when it stands for none.
inline Ref* nativeOf(JS::HandleValue value) {
    if (!value.isObject()) return nullptr;
    js_proxy* proxy = jsb_get_js_proxy(&value.toObject());
    return proxy ? proxy->ptr : nullptr;
}

// Makes `native`'s script object the call's result (null for no native, or no class for it).
template <class T>
bool giveNative(JSContext* cx, const JS::CallArgs& args, T* native) {
    js_proxy* proxy = native ? js_get_or_create_proxy(cx, native) : nullptr;
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

} // namespace kite::test
