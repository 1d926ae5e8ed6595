/*
 * Links plain native handles to script objects in both directions. From handle to object there is
 * a table of weak lists, one list per handle; from object to handle there is a record, stored in
 * the object's reserved slot 0 and also kept in a set. The two directions are set up and removed
 * by separate calls, except that unlinking a handle and clearing at teardown end both. After a
 * collection the sweep must run, so that moved objects get their new addresses and dead ones leave
 * the table.
 */
#include "bindings/HandleTable.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kite::script {

const js::ClassExtension kHandleClassExtension = {nullptr};

namespace {

using Entries = std::vector<std::unique_ptr<JS::Heap<JSObject*>>>;
// Null whenever no handle is registered: a removal that empties the map also resets this pointer,
// and handleTableExists relies on that.
std::unique_ptr<std::unordered_map<void*, Entries>> g_table;
// Holds the records not yet deleted, so the sweep and the teardown reach them even when their
// handle has no table entry.
std::unordered_set<jsb_c_proxy_s*> g_handleRecords;

} // namespace

void sweepHandleTable(JSTracer* trc) {
    // Records follow their objects too (teardown writes to the object's slot through them); the
    // record of a collected object keeps a null object.
    for (jsb_c_proxy_s* record : g_handleRecords)
        if (record->jsobj.unbarrieredGet()) JS_UpdateWeakPointerAfterGC(trc, &record->jsobj);
    if (!g_table) return;
    for (auto entry = g_table->begin(); entry != g_table->end();) {
        Entries& objects = entry->second;
        // A moved object gets its new address in place and a dead one is erased. Survivors keep
        // their order, on which the latest-first look-ups depend.
        for (auto object = objects.begin(); object != objects.end();)
            object = JS_UpdateWeakPointerAfterGC(trc, object->get()) ? object + 1 : objects.erase(object);
        entry = objects.empty() ? g_table->erase(entry) : std::next(entry);
    }
    if (g_table->empty()) g_table.reset();
}

void clearHandleTable() {
    g_table.reset();
    // The objects still alive are finalized later, with the context: they must find no record.
    for (jsb_c_proxy_s* record : g_handleRecords) {
        if (JSObject* object = record->jsobj.unbarrieredGet())
            JS::SetReservedSlot(object, 0, JS::UndefinedValue());
        delete record;
    }
    g_handleRecords.clear();
}

bool handleTableExists() {
    return g_table != nullptr;
}

} // namespace kite::script

using namespace kite::script;

JSObject* jsb_get_jsobject_for_proxy(void* handle) {
    if (!g_table) return nullptr;
    auto entry = g_table->find(handle);
    // A list that becomes empty is erased with its entry, so back() is valid here. If A and then B
    // are registered for one handle, this gives B; once B's entry is removed, it gives A.
    return entry == g_table->end() ? nullptr : entry->second.back()->get();
}

void jsb_set_jsobject_for_proxy(JSObject* object, void* handle) {
    if (!g_table) g_table = std::make_unique<std::unordered_map<void*, Entries>>();
    (*g_table)[handle].push_back(std::make_unique<JS::Heap<JSObject*>>(object));
}

JSObject* jsb_get_owning_jsobject_for_proxy(void* handle) {
    if (!g_table) return nullptr;
    auto entry = g_table->find(handle);
    if (entry == g_table->end()) return nullptr;
    for (auto& object : entry->second) {
        const jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object->get());
        // A table entry alone does not prove ownership: the object must still have a record, and
        // that record must name this handle with flags 0.
        if (record && record->handle == handle && record->flags == 0) return object->get();
    }
    return nullptr;
}

void jsb_del_jsobject_for_proxy(void* handle) {
    if (!g_table) return;
    auto entry = g_table->find(handle);
    if (entry == g_table->end()) return;
    // Drops the newest registration, whichever object it names; jsb_del_jsobject_entry is the call
    // for one particular object.
    entry->second.pop_back();
    if (entry->second.empty()) g_table->erase(entry);
    if (g_table->empty()) g_table.reset();
}

void jsb_del_jsobject_entry(void* handle, JSObject* object) {
    if (!g_table) return;
    auto entry = g_table->find(handle);
    if (entry == g_table->end()) return;
    Entries& objects = entry->second;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if ((*it)->unbarrieredGet() == object) {
            objects.erase(it);
            break;
        }
    }
    if (objects.empty()) g_table->erase(entry);
    if (g_table->empty()) g_table.reset();
}

void jsb_unlink_jsobjects_for_proxy(void* handle) {
    if (!g_table) return;
    auto entry = g_table->find(handle);
    if (entry == g_table->end()) return;
    // The list is taken out and its entry erased before any record goes, so the loop below does
    // not depend on the table, which may already be gone.
    Entries objects = std::move(entry->second);
    g_table->erase(entry);
    if (g_table->empty()) g_table.reset();
    for (auto& object : objects)
        if (JSObject* linked = object->get()) jsb_del_c_proxy_for_jsobject(linked);
}

jsb_c_proxy_s* jsb_get_c_proxy_for_jsobject(JSObject* object) {
    if (!object || !isHandleClass(JS::GetClass(object))) return nullptr;
    // An undefined slot means no record, either because none was set or because the link has
    // ended; toPrivate may only be called on a private value.
    const JS::Value& slot = JS::GetReservedSlot(object, 0);
    return slot.isUndefined() ? nullptr : static_cast<jsb_c_proxy_s*>(slot.toPrivate());
}

void jsb_set_c_proxy_for_jsobject(JSObject* object, void* handle, uint64_t flags) {
    if (!object || !isHandleClass(JS::GetClass(object))) return;
    auto* record = new jsb_c_proxy_s;
    record->flags = flags;
    record->handle = handle;
    record->jsobj = object;
    g_handleRecords.insert(record);
    JS::SetReservedSlot(object, 0, JS::PrivateValue(record));
}

void jsb_del_c_proxy_for_jsobject(JSObject* object) {
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object);
    if (!record) return;
    // Emptied before the record is freed, or the object would keep a dangling pointer. A second
    // call then finds no record and returns.
    JS::SetReservedSlot(object, 0, JS::UndefinedValue());
    g_handleRecords.erase(record);
    delete record;
}
