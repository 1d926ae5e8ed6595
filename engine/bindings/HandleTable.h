#pragma once

#include "bindings/MozJS.h"

#include <cstdint>

// The record of a script object that wraps a plain library handle (a physics body, say): kept in
// the object's reserved slot 0 as a private value. The class of such objects has that slot and
// kite::script::kHandleClassExtension as its `ext`, and its finalizer ends with
// jsb_del_c_proxy_for_jsobject.
struct jsb_c_proxy_s {
    // 0: the script object owns the handle; 1: it does not.
    uint64_t flags = 0;
    void* handle = nullptr;
    // A fixed address for the object's life (the physics bindings root through it).
    JS::Heap<JSObject*> jsobj;
};
using jsb_c_proxy_t = jsb_c_proxy_s;

// Handle -> script object, weakly: an entry goes when its object is collected. Registrations of
// one handle stack up; look-ups and removals meet the latest first.
JSObject* jsb_get_jsobject_for_proxy(void* handle);
void jsb_set_jsobject_for_proxy(JSObject* object, void* handle);
// The object of the handle whose record owns it (flags 0), or null.
JSObject* jsb_get_owning_jsobject_for_proxy(void* handle);
void jsb_del_jsobject_for_proxy(void* handle);
// Removes the entry of one object of the handle.
void jsb_del_jsobject_entry(void* handle, JSObject* object);
// Ends the link of every script object of the handle (their records go, their slots empty).
void jsb_unlink_jsobjects_for_proxy(void* handle);

jsb_c_proxy_s* jsb_get_c_proxy_for_jsobject(JSObject* object);
// Does nothing for an object of another class.
void jsb_set_c_proxy_for_jsobject(JSObject* object, void* handle, uint64_t flags);
void jsb_del_c_proxy_for_jsobject(JSObject* object);

namespace kite::script {

// Reserved slots of handle-kind classes: the record, then objects the script object keeps alive
// (a shape's body, a joint's two bodies).
constexpr uint32_t kHandleClassSlots = 3;
constexpr uint32_t kHandleKeptSlot = 1;

extern const js::ClassExtension kHandleClassExtension;
inline bool isHandleClass(const JSClass* clasp) {
    return clasp && clasp->ext == &kHandleClassExtension;
}

// Drops the entries of collected objects; the host calls it from its weak-pointer callback.
void sweepHandleTable(JSTracer* trc);
// Empties the table and frees every record still held (world teardown).
void clearHandleTable();
// Whether a handle table exists (it is created by the first registration).
bool handleTableExists();

} // namespace kite::script
