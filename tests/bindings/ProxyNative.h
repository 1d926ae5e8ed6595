#pragma once

#include "bindings/Proxy.h"

namespace kite::test {

// The engine object that a script value stands for, or null when it stands for none.
inline Ref* nativeOf(JS::HandleValue value) {
    if (!value.isObject()) return nullptr;
    js_proxy* proxy = jsb_get_js_proxy(&value.toObject());
    return proxy ? proxy->ptr : nullptr;
}

} // namespace kite::test
