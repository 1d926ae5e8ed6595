#pragma once

#include "bindings/MozJS.h"
#include "bindings/Proxy.h"

#include <string>
#include <typeinfo>

// What the global network classes (XMLHttpRequest, WebSocket, SocketIO) share: their class is
// defined on the global object, and its prototype kept in the world's type map under the
// native type.
namespace kite::script::net {

constexpr unsigned kFunctionFlags = JSPROP_ENUMERATE | JSPROP_PERMANENT;
constexpr unsigned kConstantFlags = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

JSObject* initGlobalClass(JSContext* cx, JS::HandleObject global, const char* typeName, const JSClass* cls,
                          JSNative constructor, unsigned nargs, const JSPropertySpec* properties,
                          const JSFunctionSpec* methods, const JSFunctionSpec* statics);
template <class T>
JSObject* initGlobalClass(JSContext* cx, JS::HandleObject global, const JSClass* cls, JSNative constructor,
                          unsigned nargs, const JSPropertySpec* properties, const JSFunctionSpec* methods,
                          const JSFunctionSpec* statics = nullptr) {
    return initGlobalClass(cx, global, typeid(T).name(), cls, constructor, nargs, properties, methods,
                           statics);
}

// A new object of the class kept for the native type in this world; null when there is none.
JSObject* newObjectOf(JSContext* cx, const char* typeName);
template <class T>
JSObject* newObjectOf(JSContext* cx) {
    return newObjectOf(cx, typeid(T).name());
}

// ToString of the value as UTF-8; false (exception pending) when it throws.
bool toText(JSContext* cx, JS::HandleValue value, std::string* out);

} // namespace kite::script::net
