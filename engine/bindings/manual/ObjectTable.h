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
    using Hash = mozilla::HashNumber;

    struct Entry {
        Entry(JSContext* cx, JSObject* object, Hash keyHash)
            : key(JS::RootedValue(cx, JS::ObjectOrNullValue(object)), "script object table key"),
              hash(keyHash) {}
        JSObject* object() const { return key.get().isObject() ? &key.get().toObject() : nullptr; }
        ScriptReference key;
        Hash hash; // of the key, fixed for its life
        V value{};
    };

    using Entries = std::list<Entry>;

    // The entry's value, or null.
    V* find(JSObject* object) {
        Entry* entry = findEntry(object);
        return entry ? &entry->value : nullptr;
    }

    // The object's entry, or null.
    Entry* findEntry(JSObject* object) {
        if (object && !js::MovableCellHasher<JSObject*>::hasHash(object)) return nullptr;
        return findEntry(object, hashOf(object));
    }

    // The same by the key's hash as an entry reported it: the object's id is not read again.
    Entry* findEntry(JSObject* object, Hash hash) {
        auto found = _index.lookup(Key{object, hash});
        return found ? &**found : nullptr;
    }

    // The entry's value, made empty when absent; null when the object's id or the entry cannot
    // be made.
    V* findOrAdd(JSContext* cx, JSObject* object) {
        Entry* entry = findOrAddEntry(cx, object);
        return entry ? &entry->value : nullptr;
    }

    Entry* findOrAddEntry(JSContext* cx, JSObject* object) {
        if (object && !js::MovableCellHasher<JSObject*>::ensureHash(object)) return nullptr;
        const Key key{object, hashOf(object)};
        auto place = _index.lookupForAdd(key);
        if (place) return &**place;
        _entries.emplace_back(cx, object, key.hash);
        if (!_index.add(place, std::prev(_entries.end()))) {
            _entries.pop_back();
            return nullptr;
        }
        return &_entries.back();
    }

    void erase(JSObject* object) {
        if (Entry* entry = findEntry(object)) eraseEntry(entry);
    }

    // Erases an entry of this table (found by findEntry or findOrAddEntry, and not erased since).
    void eraseEntry(Entry* entry) {
        if (auto found = _index.lookup(Key{entry->object(), entry->hash})) eraseAt(found);
    }

    // Calls `change(value)` on the object's entry, if it has one, and erases the entry when it
    // returns true; one look-up. `change` must not add or erase entries.
    template <class Change>
    void changeOrErase(JSObject* object, Change&& change) {
        if (object && !js::MovableCellHasher<JSObject*>::hasHash(object)) return;
        changeOrErase(object, hashOf(object), change);
    }

    // The same by the key's hash as an entry reported it.
    template <class Change>
    void changeOrErase(JSObject* object, Hash hash, Change&& change) {
        auto found = _index.lookup(Key{object, hash});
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
    // An object with the hash of its id, read once.
    struct Key {
        JSObject* object;
        Hash hash;
    };

    static Hash hashOf(JSObject* object) {
        return object ? js::MovableCellHasher<JSObject*>::hash(object) : 0;
    }

    // Positions in the list, found by the key's object.
    struct IndexPolicy {
        using Lookup = Key;
        static Hash hash(const Key& key) { return key.hash; }
        static bool match(const typename Entries::iterator& entry, const Key& key) {
            return entry->object() == key.object;
        }
    };
    using Index = mozilla::HashSet<typename Entries::iterator, IndexPolicy, mozilla::MallocAllocPolicy>;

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
