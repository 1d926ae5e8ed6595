/*
 * Stores a callback's three script values; each setter's emplace destroys the reference held
 * before and roots the new value under a fixed name.
 */
#include "bindings/manual/CallbackWrapper.h"

void JSCallbackWrapper::setJSCallbackFunc(JS::HandleValue function) {
    _callback.emplace(function, "JSCallbackWrapper_callback_func");
}

void JSCallbackWrapper::setJSCallbackThis(JS::HandleValue thisValue) {
    _this.emplace(thisValue, "JSCallbackWrapper_this");
}

void JSCallbackWrapper::setJSExtraData(JS::HandleValue data) {
    _extra.emplace(data, "JSCallbackWrapper_extra_data");
}
