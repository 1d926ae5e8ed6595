#pragma once

#include "bindings/MozJS.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>
#include <typeinfo>

// The link between one engine object and the script object standing for it. The record keeps
// the script object alive (traced) until the native dies or the world is dropped, and holds the
// two callback slots that event handlers read (reserved slots 0 and 1 of every linked object).
struct js_proxy {
    kite::Ref* ptr = nullptr;
    JS::Heap<JSObject*> obj;
    // The root's name (static text): the native class for objects linked by a constructor, null
    // for objects made on first demand.
    const char* rootName = nullptr;
    JS::Heap<JS::Value> slots[2];

    // Bookkeeping of the tables.
    size_t index = 0;
    JSObject* key = nullptr;      // the address-table key, for objects of classes without a link slot
    size_t youngIndex = SIZE_MAX; // in the list of keys in the nursery, which the next collection moves
};
using js_proxy_t = js_proxy;

// The script class of a native type, with its prototype and its parent's.
struct js_type_class {
    const JSClass* jsclass = nullptr;
    JS::Heap<JSObject*> proto;
    JS::Heap<JSObject*> parentProto;
};
using js_type_class_t = js_type_class;

namespace kite::script {

// Marks classes whose objects keep their link in reserved slot kLinkSlot: give it as the class's
// `ext`, with at least JSCLASS_HAS_RESERVED_SLOTS(1). Objects of other classes (plain objects
// linked by a script "ctor") are found through an address table rekeyed after every collection.
extern const js::ClassExtension kBoundClassExtension;
constexpr uint32_t kLinkSlot = 0;
inline bool isBoundClass(const JSClass* clasp) {
    return clasp && clasp->ext == &kBoundClassExtension;
}

// Traces every record's object and slots; called by the host's roots tracer.
void traceProxies(JSTracer* trc);
// Brings the address table up to date after objects moved: after a nursery collection only the
// keys that were in the nursery can have moved, after a major (compacting) one any key.
void rekeyProxyTable(bool afterMajorCollection);
// The number of links (tests).
size_t proxyCount();

} // namespace kite::script

// Links a native that has no link yet to a script object; returns the record. The record roots
// the object until the link ends. The root name must outlive the link (a literal).
js_proxy* jsb_new_proxy(kite::Ref* native, JS::HandleObject object, const char* rootName = nullptr);
// O(1), no allocation: the record the native points to.
inline js_proxy* jsb_get_native_proxy(kite::Ref* native) {
    return native ? static_cast<js_proxy*>(native->_scriptObject) : nullptr;
}
js_proxy* jsb_get_js_proxy(JSObject* object);
// Ends a link: clears the object's link slot, the table entry and the native's back-pointer.
// Either argument may be null; both may name the same record.
void jsb_remove_proxy(js_proxy* nativeProxy, js_proxy* jsProxy);
// Ends every link.
void jsb_remove_all_proxies();

// The type map, keyed by typeid(T).name(); the first registration of a name wins.
js_type_class* jsb_register_type_class(const char* typeName, const JSClass* jsclass, JS::HandleObject proto,
                                       JS::HandleObject parentProto);
template <class T>
js_type_class* jsb_register_type_class(const JSClass* jsclass, JS::HandleObject proto,
                                       JS::HandleObject parentProto) {
    return jsb_register_type_class(typeid(T).name(), jsclass, proto, parentProto);
}
js_type_class* jsb_find_type_class(const char* typeName);
void jsb_clear_type_map();
namespace kite::script {
void traceTypeMap(JSTracer* trc);
// Changes whenever a name is added to the type map or the map is cleared: a look-up kept from
// an older value may be missing a class or name a freed one.
extern uint64_t typeMapGeneration;
} // namespace kite::script

// Makes, links and returns the script object of `native` in the type's class (no look-up).
js_proxy* jsb_create_proxy(JSContext* cx, kite::Ref* native, js_type_class* typeClass);

// The native's existing record, else a new object of the class registered for the native's
// dynamic type, else for T; null when neither is registered. The native must not be null.
template <class T>
js_proxy* js_get_or_create_proxy(JSContext* cx, T* native) {
    kite::Ref* ref = static_cast<kite::Ref*>(native);
    if (js_proxy* proxy = jsb_get_native_proxy(ref)) return proxy;
    // The class found for the last dynamic type seen here (main thread only), while the type map
    // is unchanged since.
    static const std::type_info* lastType = nullptr;
    static js_type_class* lastClass = nullptr;
    static uint64_t lastGeneration = 0;
    const std::type_info& type = typeid(*native);
    if (&type != lastType || lastGeneration != kite::script::typeMapGeneration) {
        js_type_class* typeClass = jsb_find_type_class(type.name());
        if (!typeClass) typeClass = jsb_find_type_class(typeid(T).name());
        if (!typeClass) return nullptr;
        lastType = &type;
        lastClass = typeClass;
        lastGeneration = kite::script::typeMapGeneration;
    }
    return jsb_create_proxy(cx, ref, lastClass);
}

// A script array to an engine vector: elements without a native, or whose native is not a T,
// are skipped. False when the value is not an array.
template <class T>
bool jsval_to_ccvector(JSContext* cx, JS::HandleValue value, kite::Vector<T>* out) {
    if (!value.isObject()) return false;
    JS::RootedObject array(cx, &value.toObject());
    bool isArray = false;
    uint32_t length = 0;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, &length)) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        // An element that cannot be read is skipped like one without a native.
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        if (!element.isObject()) continue;
        js_proxy* proxy = jsb_get_js_proxy(&element.toObject());
        if (!proxy || !proxy->ptr) continue;
        if (auto* native = dynamic_cast<T>(proxy->ptr)) out->pushBack(native);
    }
    return true;
}

// An engine vector to a new script array of the elements' objects (undefined for an element of
// an unregistered type); null when the array cannot be made.
template <class T>
JS::Value ccvector_to_jsval(JSContext* cx, const kite::Vector<T>& vector) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return JS::NullValue();
    JS::RootedValue element(cx);
    uint32_t i = 0;
    for (T native : vector) {
        js_proxy* proxy = native ? js_get_or_create_proxy(cx, native) : nullptr;
        element = proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::UndefinedValue();
        if (!JS_SetElement(cx, array, i++, element)) break;
    }
    return JS::ObjectValue(*array);
}
