#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include "base/Ref.h"

#include <optional>

// A script function that native code calls later, with the object to call it on and a value
// handed along. All three are traced while the wrapper lives and go with the world.
class JSCallbackWrapper : public kite::Ref {
public:
    JSCallbackWrapper() = default;
    ~JSCallbackWrapper() override = default;

    void setJSCallbackFunc(JS::HandleValue function);
    void setJSCallbackThis(JS::HandleValue thisValue);
    void setJSExtraData(JS::HandleValue data);

    // Undefined when unset (or after the world went).
    JS::Value getJSCallbackFunc() const { return valueOf(_callback); }
    JS::Value getJSCallbackThis() const { return valueOf(_this); }
    JS::Value getJSExtraData() const { return valueOf(_extra); }

private:
    // Kept inside the wrapper: a wrapper costs one allocation.
    using Reference = std::optional<kite::script::ScriptReference>;
    static JS::Value valueOf(const Reference& reference) {
        return reference ? reference->get() : JS::UndefinedValue();
    }
    Reference _callback;
    Reference _this;
    Reference _extra;
};
