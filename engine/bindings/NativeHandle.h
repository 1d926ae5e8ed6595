#pragma once

#include "bindings/ScriptReference.h"

#include <functional>
#include <memory>

namespace kite::script {

// The link between a script object and a native that is not a proxy-linked kite::Ref: the
// object's reserved slot kNativeHandleSlot holds the link, and the link roots the object (a
// script reference named after the class) until it is cleared. The native side keeps the link
// and clears it when the native dies; a world's end clears it too. Typed: a native is only
// ever taken back as the type it was linked with, from an object of the class it was linked
// on.
class NativeLink : public ScriptReference {
public:
    ~NativeLink() override;
    NativeLink(const NativeLink&) = delete;
    NativeLink& operator=(const NativeLink&) = delete;

    // The linked object, or null once cleared.
    JSObject* object() const;
    bool isLinked() const { return _linked; }
    // Empties the object's slot and drops the root. Idempotent.
    void clear();
    // Runs once when the world ends while the link stands (after the link was cleared); the
    // hook may destroy the link's owner, and so the link itself.
    void onWorldEnd(std::function<void()> hook) { _worldEnd = std::move(hook); }

protected:
    NativeLink(JSContext* cx, JS::HandleObject object, const char* rootName);
    void neuter() override;

    // The link stored in an object's slot; null for an object of another class or without one.
    static NativeLink* stored(JSObject* object, const JSClass* expected);

private:
    bool _linked = false;
    std::function<void()> _worldEnd;
};

constexpr uint32_t kNativeHandleSlot = 0;

template <class T>
class NativeHandle final : public NativeLink {
public:
    // Links native to object (of a class with a reserved slot kNativeHandleSlot). An owned
    // native is deleted when the link is cleared.
    enum class Ownership { Borrowed, Owned };
    NativeHandle(JSContext* cx, JS::HandleObject object, T* native, const char* rootName,
                 Ownership ownership = Ownership::Borrowed)
        : NativeLink(cx, object, rootName), _native(native), _owned(ownership == Ownership::Owned) {}
    ~NativeHandle() override { release(); }

    // The native, or null once the link is cleared.
    T* get() const { return isLinked() ? _native : nullptr; }

    // The native of an object: null unless the object is of the class and linked with a T.
    static T* of(JSObject* object, const JSClass* cls) {
        auto* handle = dynamic_cast<NativeHandle<T>*>(stored(object, cls));
        return handle ? handle->get() : nullptr;
    }
    // The native of the call's this (computed for a primitive); null as for of().
    static T* ofThis(JSContext* cx, const JS::CallArgs& args, const JSClass* cls) {
        if (args.thisv().isObject()) return of(&args.thisv().toObject(), cls);
        JS::RootedObject computed(cx);
        if (!args.computeThis(cx, &computed) || !computed) {
            JS_ClearPendingException(cx);
            return nullptr;
        }
        return of(computed, cls);
    }

    // Clears the link; an owned native is deleted.
    void release() {
        clear();
        if (_owned && _native) {
            T* native = _native;
            _native = nullptr;
            delete native;
        }
    }

private:
    T* _native;
    bool _owned;
};

} // namespace kite::script
