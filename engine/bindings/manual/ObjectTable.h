#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace kite::script {

// A table keyed by script objects (null included) that finds its entries after any collection,
// compacting ones too: keys hash by the object's stable id and are traced, so the table keeps
// its keys alive until their entries go. Entries are kept in insertion order. Main thread only.
template <class V>
class ObjectTable {
public:
    struct Entry {
        Entry(JSContext* cx, JSObject* object)
            : key(JS::RootedValue(cx, JS::ObjectOrNullValue(object)), "script object table key") {}
        JSObject* object() const { return key.get().isObject() ? &key.get().toObject() : nullptr; }
        ScriptReference key;
        V value{};
    };

    using Entries = std::list<std::unique_ptr<Entry>>;

    // The entry's value, or null.
    V* find(JSObject* object) {
        auto found = findIndexed(object);
        return found == _index.end() ? nullptr : &(*found->second)->value;
    }

    // The entry's value, made empty when absent; null when the object's id cannot be made.
    V* findOrAdd(JSContext* cx, JSObject* object) {
        if (V* found = find(object)) return found;
        if (object && !js::MovableCellHasher<JSObject*>::ensureHash(object)) return nullptr;
        _entries.push_back(std::make_unique<Entry>(cx, object));
        _index.emplace(hashOf(object), std::prev(_entries.end()));
        return &_entries.back()->value;
    }

    void erase(JSObject* object) {
        auto found = findIndexed(object);
        if (found == _index.end()) return;
        _entries.erase(found->second);
        _index.erase(found);
    }

    // Moves every entry out (the table is empty afterwards), in insertion order.
    Entries takeAll() {
        _index.clear();
        return std::exchange(_entries, {});
    }

    // The entries in insertion order; the caller must not change the table while it walks.
    const Entries& entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }
    size_t size() const { return _entries.size(); }

private:
    using Index = std::unordered_multimap<mozilla::HashNumber, typename Entries::iterator>;

    static mozilla::HashNumber hashOf(JSObject* object) {
        return object ? js::MovableCellHasher<JSObject*>::hash(object) : 0;
    }
    typename Index::iterator findIndexed(JSObject* object) {
        if (object && !js::MovableCellHasher<JSObject*>::hasHash(object)) return _index.end();
        const auto range = _index.equal_range(hashOf(object));
        for (auto it = range.first; it != range.second; ++it)
            if ((*it->second)->object() == object) return it;
        return _index.end();
    }

    Entries _entries;
    Index _index;
};

} // namespace kite::script
