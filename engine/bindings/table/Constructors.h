#pragma once

#include "bindings/HandleTable.h"
#include "bindings/table/OwnedHandles.h"
#include "bindings/table/Thunks.h"

#include "base/Ref.h"

#include <new>

// The constructor kinds of a table class and its "ctor" method.
namespace kite::bind {

// When JS_HasProperty succeeds, the object's "_ctor" through executeFunctionWithOwner, with
// the call's arguments (only a defined one runs; a failure is reported and cleared).
void runScriptCtor(JSContext* cx, JS::HandleObject object, const JS::CallArgs& args);
// A new object of the class's type-map entry (its own type, not new.target); null when the
// type has no entry or the object cannot be made.
JSObject* newObjectOfType(JSContext* cx, const char* typeName);
// The global's "initializing" is true (class set-up of script-side class helpers).
bool globalIsInitializing(JSContext* cx);
// What a hand-written constructor does with the native it made: autoreleases it, links it to a
// new object of the class's type-map entry (rooted by the class's root name), makes that the
// call's result and runs "_ctor". False when the object cannot be made.
bool linkConstructed(JSContext* cx, const JS::CallArgs& args, const ClassDescriptor& cls, Ref* native);

template <class M, class T>
const ClassDescriptor& classOf() {
    return ClassSlot<M, T>::descriptor;
}

// Converts every argument (missing ones as undefined, no count test), builds the native with
// a non-throwing new (no init), autoreleases it, links and roots it, runs "_ctor".
template <class M, class T, class... A>
bool ownConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ClassDescriptor& cls = classOf<M, T>();
    ArgPack<M, TypeList<A...>> pack;
    const Read status = pack.template read<true>(cx, args, unsigned(sizeof...(A)));
    if (status == Read::Abort) return failObjectWithoutNative(cx, cls);
    if (status == Read::Mismatch) return failConstructorArguments(cx, cls);
    T* native =
        std::apply([](auto&... s) { return new (std::nothrow) T(ArgOf<M, A>::pass(s)...); }, pack.storage);
    JS::RootedObject object(cx, newObjectOfType(cx, cls.typeName));
    args.rval().setObjectOrNull(object);
    if constexpr (M::link == LinkKind::Proxy) {
        if (native) native->autorelease();
        if (object) jsb_new_proxy(native, object, cls.rootName.c_str());
    } else {
        if (object && native) {
            jsb_set_c_proxy_for_jsobject(object, native, 0);
            jsb_set_jsobject_for_proxy(object, native);
            ownHandle(native, [](void* handle) { M::template destroy<T>(static_cast<T*>(handle)); });
        } else {
            delete native;
        }
    }
    if (object) runScriptCtor(cx, object, args);
    return true;
}

// Classes scripts must not construct: a catchable TypeError.
template <class M, class T>
bool refusingConstructor(JSContext* cx, unsigned, JS::Value*) {
    return failNotConstructible(cx, classOf<M, T>());
}

// A bare object while the global's "initializing" is true, else the fixed message (unlogged).
template <class M, class T>
bool unavailableConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (globalIsInitializing(cx)) {
        args.rval().setObjectOrNull(newObjectOfType(cx, classOf<M, T>().typeName));
        return true;
    }
    JS_ReportErrorUTF8(
        cx, "Constructor for the requested class is not available, please refer to the API reference.");
    return false;
}

// "ctor": links a new native to a script-made `this`. An object already linked loses its old
// native first (which lives on and gets a new object if it reaches scripts again).
template <class M, class T>
bool ctorMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self) || !self) return false;
    if (js_proxy* old = jsb_get_js_proxy(self)) jsb_remove_proxy(old, nullptr);
    T* native = new (std::nothrow) T();
    if (native) native->autorelease();
    jsb_new_proxy(native, self, classOf<M, T>().rootName.c_str());
    runScriptCtor(cx, self, args);
    args.rval().setUndefined();
    return true;
}

// Handle-kind classes: ends the link and frees an owned library object.
template <class M, class T>
void handleFinalize(JS::GCContext*, JSObject* object) {
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object);
    if (!record) return;
    if (record->flags == 0) releaseOwnedHandle(record->handle);
    jsb_del_c_proxy_for_jsobject(object);
}

} // namespace kite::bind
