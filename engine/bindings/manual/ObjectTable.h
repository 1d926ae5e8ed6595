#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include <mozilla/AllocPolicy.h>
#include <mozilla/HashTable.h>

#include <list>
#include <utility>

namespace kite::script {

// A table keyed by script objects (null included) that finds its entries after any collection,
// compacting ones too: keys hash by the object's stable id and are traced, so the table keeps
// its keys alive until their entries go. Entries are kept in insertion order, each in one list
// node; the index holds the nodes' positions in one open array. Main thread only.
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

    using Entries = std::list<Entry>;

    // The entry's value, or null.
    V* find(JSObject* object) {
        auto found = lookup(object);
        return found ? &(*found)->value : nullptr;
    }

    // The entry's value, made empty when absent; null when the object's id or the entry cannot
    // be made.
    V* findOrAdd(JSContext* cx, JSObject* object) {
        if (object && !js::MovableCellHasher<JSObject*>::ensureHash(object)) return nullptr;
        auto place = _index.lookupForAdd(object);
        if (place) return &(*place)->value;
        _entries.emplace_back(cx, object);
        if (!_index.add(place, std::prev(_entries.end()))) {
            _entries.pop_back();
            return nullptr;
        }
        return &_entries.back().value;
    }

    void erase(JSObject* object) {
        if (auto found = lookup(object)) eraseAt(found);
    }

    // Calls `change(value)` on the object's entry, if it has one, and erases the entry when it
    // returns true; one look-up. `change` must not add or erase entries.
    template <class Change>
    void changeOrErase(JSObject* object, Change&& change) {
        auto found = lookup(object);
        if (found && change((*found)->value)) eraseAt(found);
    }

    // Moves every entry out (the table is empty afterwards), in insertion order.
    Entries takeAll() {
        _index.clear();
        return std::exchange(_entries, {});
    }

    // The entries in insertion order; the caller may change their values but not the table
    // while it walks.
    Entries& entries() { return _entries; }
    const Entries& entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }
    size_t size() const { return _entries.size(); }

private:
    // Positions in the list, found by the key's object.
    struct IndexPolicy {
        using Lookup = JSObject*;
        static mozilla::HashNumber hash(JSObject* object) {
            return object ? js::MovableCellHasher<JSObject*>::hash(object) : 0;
        }
        static bool match(const typename Entries::iterator& entry, JSObject* object) {
            return entry->object() == object;
        }
    };
    using Index = mozilla::HashSet<typename Entries::iterator, IndexPolicy, mozilla::MallocAllocPolicy>;

    // An object without an id has no entry.
    typename Index::Ptr lookup(JSObject* object) {
        if (object && !js::MovableCellHasher<JSObject*>::hasHash(object)) return {};
        return _index.lookup(object);
    }

    // The entry leaves the index before its value is destroyed.
    void eraseAt(typename Index::Ptr found) {
        const typename Entries::iterator entry = *found;
        _index.remove(found);
        _entries.erase(entry);
    }

    Entries _entries;
    Index _index;
};

} // namespace kite::script
