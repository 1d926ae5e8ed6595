/*
 * Defines script classes on the global object and files each prototype under a native type name,
 * from which newObjectOf later makes instances. initGlobalClass therefore has to succeed for a
 * type before newObjectOf can find it. toText is an independent string conversion.
 */
#include "bindings/network/NetworkClasses.h"

#include "bindings/JSStringWrapper.h"

namespace kite::script::net {

JSObject* initGlobalClass(JSContext* cx, JS::HandleObject global, const char* typeName, const JSClass* cls,
                          JSNative constructor, unsigned nargs, const JSPropertySpec* properties,
                          const JSFunctionSpec* methods, const JSFunctionSpec* statics) {
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, cls, constructor, nargs, properties, methods,
                                            nullptr, statics));
    // Nothing is registered after a failure, so newObjectOf keeps returning null for this type.
    if (!proto) return nullptr;
    jsb_register_type_class(typeName, cls, proto, nullptr);
    return proto;
}

JSObject* newObjectOf(JSContext* cx, const char* typeName) {
    js_type_class* typeClass = jsb_find_type_class(typeName);
    if (!typeClass) return nullptr;
    JS::RootedObject proto(cx, typeClass->proto);
    return JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto);
}

bool toText(JSContext* cx, JS::HandleValue value, std::string* out) {
    // ToString can run script code, so the result is rooted before the conversion.
    JS::RootedString string(cx, JS::ToString(cx, value));
    if (!string) return false;
    *out = JSStringWrapper(string, cx).get();
    return true;
}

} // namespace kite::script::net
