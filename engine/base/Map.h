/*
 * Wraps std::unordered_map so that each stored pointer holds one reference on its object.
 * Inserting retains, erasing and clearing release, copying retains the values once more for the
 * new map, and moving hands the references over unchanged. Lookups return plain pointers without a
 * retain, so a caller that keeps one beyond the entry's life must retain it.
 */
#pragma once

#include "base/Ref.h"

#include <cstdlib>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kite {

// An unordered map from keys to Ref pointers; every value held is one reference.
template <class K, class V>
class Map {
    static_assert(std::is_convertible_v<V, Ref*>, "kite::Map holds pointers to Ref subclasses");
    using Table = std::unordered_map<K, V>;

public:
    using iterator = typename Table::iterator;
    using const_iterator = typename Table::const_iterator;

    Map() { _data.max_load_factor(1.0f); }
    explicit Map(size_t capacity) : Map() { _data.reserve(capacity); }
    Map(const Map& other) {
        _data.max_load_factor(other._data.max_load_factor());
        _data = other._data;
        addRefForAllObjects();
    }
    Map(Map&& other) noexcept : _data(std::move(other._data)) {}
    ~Map() { clear(); }

    Map& operator=(const Map& other) {
        // The table knows nothing of reference counts, so the values held here are released before
        // it is overwritten. Without the self-assignment test, clear would empty the source as
        // well.
        if (this != &other) {
            clear();
            _data.max_load_factor(other._data.max_load_factor());
            _data = other._data;
            addRefForAllObjects();
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t capacity) { _data.reserve(capacity); }
    size_t bucketCount() const { return _data.bucket_count(); }
    float maxLoadFactor() const { return _data.max_load_factor(); }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data) result.push_back(entry.first);
        return result;
    }
    // Compares pointers over the whole map; an object stored under two keys yields both, in no set
    // order.
    std::vector<K> keys(V object) const {
        std::vector<K> result;
        for (const auto& entry : _data)
            if (entry.second == object) result.push_back(entry.first);
        return result;
    }

    // Null when the key is absent.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }

    // The object must not be null, as it is used at once.
    void insert(const K& key, V object) {
        // Retain first: the object may be the one already stored under the key.
        object->retain();
        // emplace leaves an existing entry alone, so the old one has to go first. Storing the same
        // object again takes its count from 1 to 2 and back to 1.
        erase(key);
        _data.emplace(key, object);
    }

    // 1 when the key was present (its value released), 0 otherwise.
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V object = it->second;
        // The entry goes before the release, so a destructor that looks at this map no longer
        // finds the object under the key.
        _data.erase(it);
        object->release();
        return 1;
    }
    iterator erase(const_iterator position) {
        V object = position->second;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    void erase(const std::vector<K>& keys) {
        for (const auto& key : keys) erase(key);
    }
    void clear() {
        for (auto& entry : _data) entry.second->release();
        _data.clear();
    }

    V getRandomObject() const {
        if (_data.empty()) return nullptr;
        auto it = _data.begin();
        // The remainder is a valid offset: with 5 entries, a rand() of 13 gives 3, the fourth
        // entry. The empty test above keeps the divisor from being 0.
        std::advance(it, static_cast<size_t>(std::rand()) % _data.size());
        return it->second;
    }

private:
    // To be called once, right after the table was copied; a second call would leak the values.
    void addRefForAllObjects() {
        for (auto& entry : _data) entry.second->retain();
    }

    Table _data;
};

} // namespace kite
