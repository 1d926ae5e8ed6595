#include "bindings/Proxy.h"

#include "base/AddressTable.h"
#include "bindings/ProxyRoots.h"
#include "bindings/ScriptingCore.h"

#include <js/GCVector.h>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kite::script {

const js::ClassExtension kBoundClassExtension = {nullptr};
uint64_t typeMapGeneration = 1;

namespace {

std::vector<js_proxy*> g_records;
// Objects of classes without a link slot, by address; rekeyed after every collection.
AddressTable<js_proxy> g_byAddress;
// Rekeying's list of moved records, kept to spare an allocation a collection.
std::vector<js_proxy*> g_moved;
// Records whose objects were linked in the nursery, and those objects at the same index: the
// young roots keep them and take their moved addresses at the next nursery collection, so that
// linking a young object costs a vector append, not a store-buffer entry. The records' fields
// are written without barriers and updated from the roots once the collection ends.
std::vector<js_proxy*> g_young;
using YoungRoots = JS::PersistentRooted<JS::GCVector<JSObject*, 0, js::SystemAllocPolicy>>;
std::unique_ptr<YoungRoots> g_youngRoots;

void forgetYoung(js_proxy* proxy) {
    if (proxy->youngIndex == SIZE_MAX) return;
    const size_t index = proxy->youngIndex;
    js_proxy* last = g_young.back();
    last->youngIndex = index;
    g_young[index] = last;
    g_young.pop_back();
    auto& roots = g_youngRoots->get();
    roots[index] = roots.back();
    roots.popBack();
    proxy->youngIndex = SIZE_MAX;
}

// After a collection every young object is tenured: records take their objects' new addresses,
// and those of the address table join the moved ones.
void promoteYoung() {
    for (size_t i = 0; i < g_young.size(); ++i) {
        js_proxy* proxy = g_young[i];
        // Tenured now: no barrier is due, and the old value names a nursery cell that is gone.
        *proxy->obj.unsafeGet() = g_youngRoots->get()[i];
        proxy->youngIndex = SIZE_MAX;
        if (proxy->key && proxy->key != proxy->obj.unbarrieredGet()) g_moved.push_back(proxy);
    }
    g_young.clear();
    if (g_youngRoots) g_youngRoots->get().clear();
}

// Keyed by views of the entries' own names: look-ups allocate nothing.
struct TypeEntry {
    std::string name;
    js_type_class typeClass;
};
std::unordered_map<std::string_view, std::unique_ptr<TypeEntry>> g_typeMap;
// Found entries by the address of the name text: typeid names are static text, so a look-up of
// the same type hashes a pointer, not its name.
std::unordered_map<const char*, js_type_class*> g_typeByAddress;

// Records come from slabs and go back to a free list: linking allocates once per 1,024 links.
constexpr size_t kSlabRecords = 1024;
std::vector<std::unique_ptr<js_proxy[]>> g_slabs;
std::vector<js_proxy*> g_freeRecords;

js_proxy* newRecord() {
    if (g_freeRecords.empty()) {
        g_slabs.push_back(std::make_unique<js_proxy[]>(kSlabRecords));
        for (size_t i = kSlabRecords; i-- > 0;) g_freeRecords.push_back(&g_slabs.back()[i]);
    }
    js_proxy* proxy = g_freeRecords.back();
    g_freeRecords.pop_back();
    return proxy;
}

// A record held by the young roots wrote its object without barriers (the store buffer never saw
// it) and is cleared the same way; the callback slots are written only when they were.
void freeRecord(js_proxy* proxy, bool young) {
    proxy->ptr = nullptr;
    if (young)
        *proxy->obj.unsafeGet() = nullptr;
    else
        proxy->obj = nullptr;
    proxy->rootName = nullptr;
    for (JS::Heap<JS::Value>& slot : proxy->slots)
        if (!slot.unbarrieredGet().isUndefined()) slot = JS::UndefinedValue();
    proxy->key = nullptr;
    g_freeRecords.push_back(proxy);
}

void unlink(js_proxy* proxy) {
    JSObject* object = proxy->obj.unbarrieredGet();
    if (object && isBoundClass(JS::GetClass(object))) {
        JS::SetReservedSlot(object, kLinkSlot, JS::UndefinedValue());
    } else if (proxy->key) {
        g_byAddress.erase(proxy->key, proxy);
    }
    const bool young = proxy->youngIndex != SIZE_MAX;
    forgetYoung(proxy);
    if (proxy->ptr && proxy->ptr->_scriptObject == proxy) proxy->ptr->_scriptObject = nullptr;
    js_proxy* last = g_records.back();
    last->index = proxy->index;
    g_records[proxy->index] = last;
    g_records.pop_back();
    freeRecord(proxy, young);
}

} // namespace

void traceProxies(JSTracer* trc) {
    for (js_proxy* proxy : g_records) {
        JS::TraceEdge(trc, &proxy->obj, proxy->rootName ? proxy->rootName : "js_proxy");
        // Most links never get a callback.
        if (proxy->slots[0].unbarrieredGet().isGCThing())
            JS::TraceEdge(trc, &proxy->slots[0], "js_proxy slot 0");
        if (proxy->slots[1].unbarrieredGet().isGCThing())
            JS::TraceEdge(trc, &proxy->slots[1], "js_proxy slot 1");
    }
}

void rekeyProxyTable(bool afterMajorCollection) {
    // Moved objects first leave their old keys, then take their new ones: an old key may be
    // another moved object's new key.
    g_moved.clear();
    promoteYoung();
    if (afterMajorCollection) {
        g_byAddress.forEach([](const void* key, js_proxy* proxy) {
            if (proxy->obj.unbarrieredGet() != key) g_moved.push_back(proxy);
        });
    }
    for (js_proxy* proxy : g_moved) g_byAddress.erase(proxy->key, proxy);
    for (js_proxy* proxy : g_moved) {
        proxy->key = proxy->obj.unbarrieredGet();
        g_byAddress.insert(proxy->key, proxy);
    }
    g_moved.clear();
}

void createYoungProxyRoots(JSContext* cx) {
    g_youngRoots = std::make_unique<YoungRoots>(cx);
}

void destroyYoungProxyRoots() {
    g_young.clear();
    g_youngRoots.reset();
}

size_t proxyCount() {
    return g_records.size();
}

void traceTypeMap(JSTracer* trc) {
    for (auto& [name, entry] : g_typeMap) {
        JS::TraceEdge(trc, &entry->typeClass.proto, "js_type_class proto");
        JS::TraceEdge(trc, &entry->typeClass.parentProto, "js_type_class parent proto");
    }
}

} // namespace kite::script

using namespace kite::script;

js_proxy* jsb_new_proxy(kite::Ref* native, JS::HandleObject object, const char* rootName) {
    js_proxy* proxy = newRecord();
    proxy->ptr = native;
    if (!JS::ObjectIsTenured(object) && g_youngRoots && g_youngRoots->get().append(object.get())) {
        *proxy->obj.unsafeGet() = object;
        proxy->youngIndex = g_young.size();
        g_young.push_back(proxy);
    } else {
        // Without young roots the store buffer keeps the object; a key of the address table
        // then waits for the next major collection, finding nothing until then.
        proxy->obj = object;
    }
    proxy->rootName = rootName;
    proxy->index = g_records.size();
    g_records.push_back(proxy);
    if (native) native->_scriptObject = proxy;
    if (isBoundClass(JS::GetClass(object))) {
        JS::SetReservedSlot(object, kLinkSlot, JS::PrivateValue(proxy));
    } else {
        proxy->key = object;
        g_byAddress.insert(object, proxy);
    }
    return proxy;
}

js_proxy* jsb_get_js_proxy(JSObject* object) {
    if (!object) return nullptr;
    if (isBoundClass(JS::GetClass(object))) {
        const JS::Value& slot = JS::GetReservedSlot(object, kLinkSlot);
        return slot.isUndefined() ? nullptr : static_cast<js_proxy*>(slot.toPrivate());
    }
    js_proxy* proxy = g_byAddress.find(object);
    // A key the table has not rekeyed yet names another object.
    return proxy && proxy->obj.unbarrieredGet() == object ? proxy : nullptr;
}

void jsb_remove_proxy(js_proxy* nativeProxy, js_proxy* jsProxy) {
    if (nativeProxy) unlink(nativeProxy);
    if (jsProxy && jsProxy != nativeProxy) unlink(jsProxy);
}

void jsb_remove_all_proxies() {
    while (!g_records.empty()) unlink(g_records.back());
    g_byAddress.clear();
}

js_type_class* jsb_register_type_class(const char* typeName, const JSClass* jsclass, JS::HandleObject proto,
                                       JS::HandleObject parentProto) {
    if (js_type_class* existing = jsb_find_type_class(typeName)) return existing;
    auto entry = std::make_unique<TypeEntry>();
    entry->name = typeName;
    entry->typeClass.jsclass = jsclass;
    entry->typeClass.proto = proto;
    entry->typeClass.parentProto = parentProto;
    js_type_class* typeClass = &entry->typeClass;
    const std::string_view key = entry->name;
    g_typeMap.emplace(key, std::move(entry));
    ++typeMapGeneration;
    return typeClass;
}

js_type_class* jsb_find_type_class(const char* typeName) {
    auto known = g_typeByAddress.find(typeName);
    if (known != g_typeByAddress.end()) return known->second;
    auto entry = g_typeMap.find(std::string_view(typeName));
    if (entry == g_typeMap.end()) return nullptr;
    g_typeByAddress.emplace(typeName, &entry->second->typeClass);
    return &entry->second->typeClass;
}

void jsb_clear_type_map() {
    ++typeMapGeneration;
    g_typeByAddress.clear();
    g_typeMap.clear();
}

js_proxy* jsb_create_proxy(JSContext* cx, kite::Ref* native, js_type_class* typeClass) {
    // Made in the host's global realm, whichever realm (if any) the caller is in.
    ScriptingCore* core = ScriptingCore::getInstance();
    JSObject* hostGlobal = core->getGlobalContext() == cx ? core->getGlobalObject() : nullptr;
    mozilla::Maybe<JSAutoRealm> realm;
    if (hostGlobal && JS::CurrentGlobalOrNull(cx) != hostGlobal) {
        JS::RootedObject global(cx, hostGlobal);
        realm.emplace(cx, global);
    }
    JS::RootedObject proto(cx, typeClass->proto);
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));
    if (!object) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return jsb_new_proxy(native, object);
}
