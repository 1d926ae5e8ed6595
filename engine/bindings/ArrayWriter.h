#pragma once

#include "bindings/MozJS.h"

namespace kite::script {

// A new script array of write(element) for each element in order; the first failing store ends
// it (the array is returned shorter). Null when the array cannot be made.
template <class Container, class Write>
JS::Value writeArray(JSContext* cx, const Container& elements, Write&& write) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    JS::RootedValue element(cx);
    uint32_t i = 0;
    for (const auto& native : elements) {
        element = write(native);
        if (!JS_SetElement(cx, array, i++, element)) {
            JS_ClearPendingException(cx);
            break;
        }
    }
    return JS::ObjectValue(*array);
}

} // namespace kite::script
