#pragma once

#include "bindings/chipmunk/CpModule.h"

#include <tuple>

namespace kite::cpbind {

bool failConstructor(JSContext* cx, const bind::ClassDescriptor& cls, const char* message);
// Keeps the cp objects among the first two arguments alive with the new object (a shape's body,
// a joint's bodies).
void keepArgumentObjects(JSObject* object, const JS::CallArgs& args);

template <class T>
Refusable<T> refusable(T v) {
    return {v, nullptr};
}
template <class T>
Refusable<T> refusable(Refusable<T> v) {
    return v;
}

// The cp constructor shape: a new object of the class, every argument converted (the last
// `Optional` may be left out), then Make gives the library object (or a refusal); the object
// owns it.
template <class Tag, class Make, unsigned Optional, class... A>
bool constructObject(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const bind::ClassDescriptor& cls = bind::ClassSlot<CpClasses, Tag>::descriptor;
    if (argc > sizeof...(A) || argc + Optional < sizeof...(A))
        return failConstructor(cx, cls, "Invalid number of arguments");
    JS::RootedObject proto(cx, protoOf<Tag>());
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, classOf<Tag>(), proto));
    if (!object) return false;
    bind::ArgPack<CpClasses, bind::TypeList<A...>> pack;
    if (pack.template read<true>(cx, args, argc) != bind::Read::Ok)
        return failConstructor(cx, cls, "Error processing arguments");
    auto made = refusable(
        std::apply([](auto&... s) { return Make{}(bind::ArgOf<CpClasses, A>::pass(s)...); }, pack.storage));
    if (made.message) return failConstructor(cx, cls, made.message);
    jsb_set_c_proxy_for_jsobject(object, made.value, 0);
    jsb_set_jsobject_for_proxy(object, made.value);
    keepArgumentObjects(object, args);
    args.rval().setObject(*object);
    return true;
}

// "Constraint", "Arbiter" and "Shape" make nothing.
template <class Tag>
bool noConstructor(JSContext* cx, unsigned argc, JS::Value*) {
    const bind::ClassDescriptor& cls = bind::ClassSlot<CpClasses, Tag>::descriptor;
    return failConstructor(cx, cls, argc ? "Invalid number of arguments" : "No constructor");
}

} // namespace kite::cpbind
