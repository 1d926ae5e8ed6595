/*
 * Adds the update function of each script node to a rooted list and two lookup tables, then finds
 * each record again by its node and takes it out. Records tie the three together by list index and
 * function key, and a failure empties them all.
 */
#include "floors/ScheduleByHand.h"

#include "bindings/Proxy.h"

#include "core/Node.h"

#include <cstdint>

namespace kite::bench {

namespace {

Node* nodeOf(JSObject* object) {
    js_proxy* proxy = jsb_get_js_proxy(object);
    return proxy ? dynamic_cast<Node*>(proxy->ptr) : nullptr;
}

// A table key from the object's stable id; null when it has none and cannot get one.
const void* keyOf(JSObject* object) {
    if (!js::MovableCellHasher<JSObject*>::ensureHash(object)) return nullptr;
    const uintptr_t hash = js::MovableCellHasher<JSObject*>::hash(object);
    // Adding one keeps a hash of 0 apart from the null that means failure: 0 gives 16 and 5 gives
    // 96.
    return reinterpret_cast<const void*>((hash + 1) << 4);
}

} // namespace

int ScheduleByHand::addRemove(JSContext* cx, const JS::RootedValueVector& nodes) {
    // A call that failed half-way leaves nothing behind for the next.
    auto fail = [this] {
        _byTarget.clear();
        _byFunction.clear();
        _updates.clear();
        _records.clear();
        return -1;
    };
    // The tables point into this vector, so it must not reallocate while records are added.
    _records.reserve(nodes.length());
    JS::RootedObject object(cx);
    JS::RootedValue update(cx);
    for (const JS::Value& value : nodes) {
        object = value.isObject() ? &value.toObject() : nullptr;
        Node* node = object ? nodeOf(object) : nullptr;
        if (!node || !JS_GetProperty(cx, object, "update", &update) || !update.isObject() ||
            !_updates.append(update))
            return fail();
        const void* target = keyOf(object);
        const void* function = keyOf(&update.toObject());
        if (!target || !function) return fail();
        _records.push_back({node, _updates.length() - 1, function, !node->isRunning()});
        _byTarget.insert(target, &_records.back());
        _byFunction.insert(function, &_records.back());
    }
    int removed = 0;
    for (const JS::Value& value : nodes) {
        const void* target = keyOf(&value.toObject());
        Record* record = _byTarget.find(target);
        if (!record) return fail();
        // Blanked, not erased, so the indexes in later records stay right.
        _updates[record->index].setUndefined();
        _byFunction.erase(record->byFunction, record);
        _byTarget.erase(target, record);
        ++removed;
    }
    _updates.clear();
    _records.clear();
    return removed;
}

} // namespace kite::bench
