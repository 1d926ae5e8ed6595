/*
 * Ties a script object to a native link: the object's slot points at the link, and the link roots
 * the object. Clearing undoes both halves and happens on request, on destruction or when the
 * script world ends, where a hook may also run.
 */
#include "bindings/NativeHandle.h"

namespace kite::script {

NativeLink::NativeLink(JSContext* cx, JS::HandleObject object, const char* rootName)
    : ScriptReference(JS::RootedValue(cx, JS::ObjectOrNullValue(object)), rootName),
      _linked(object != nullptr) {
    if (object) JS::SetReservedSlot(object, kNativeHandleSlot, JS::PrivateValue(this));
}

NativeLink::~NativeLink() {
    clear();
}

JSObject* NativeLink::object() const {
    const JS::Value value = get();
    return _linked && value.isObject() ? &value.toObject() : nullptr;
}

void NativeLink::clear() {
    if (!_linked) return;
    _linked = false;
    const JS::Value value = get();
    if (value.isObject()) {
        JSObject* object = &value.toObject();
        const JS::Value& slot = JS::GetReservedSlot(object, kNativeHandleSlot);
        // The slot is emptied only if it still names this link, so a newer link on the same object
        // survives.
        if (!slot.isUndefined() && slot.toPrivate() == this)
            JS::SetReservedSlot(object, kNativeHandleSlot, JS::UndefinedValue());
    }
    ScriptReference::neuter();
}

void NativeLink::neuter() {
    // Read before clear resets it: a link that was cleared earlier must not run its hook.
    const bool linked = _linked;
    clear();
    ScriptReference::neuter();
    // Moved out first: the hook may destroy this link.
    std::function<void()> hook = std::move(_worldEnd);
    _worldEnd = nullptr;
    if (linked && hook) hook();
}

NativeLink* NativeLink::stored(JSObject* object, const JSClass* expected) {
    if (!object || JS::GetClass(object) != expected) return nullptr;
    const JS::Value& slot = JS::GetReservedSlot(object, kNativeHandleSlot);
    return slot.isUndefined() ? nullptr : static_cast<NativeLink*>(slot.toPrivate());
}

} // namespace kite::script
