#include "bindings/manual/CallbackWrapper.h"

using kite::script::ScriptReference;

void JSCallbackWrapper::setJSCallbackFunc(JS::HandleValue function) {
    _callback = std::make_unique<ScriptReference>(function, "JSCallbackWrapper_callback_func");
}

void JSCallbackWrapper::setJSCallbackThis(JS::HandleValue thisValue) {
    _this = std::make_unique<ScriptReference>(thisValue, "JSCallbackWrapper_this");
}

void JSCallbackWrapper::setJSExtraData(JS::HandleValue data) {
    _extra = std::make_unique<ScriptReference>(data, "JSCallbackWrapper_extra_data");
}
