#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite {

// An open table from addresses to values, probed linearly from a hash of the address. Look-ups and erasures
// allocate nothing and leave no tombstones (entries after an erased one shift back); inserts grow the table
// once it is half full. Null keys are not stored.
template <class Value>
class AddressTable {
public:
    Value* find(const void* key) const {
        if (_size == 0) return nullptr;
        for (size_t i = home(key);; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (slot.key == key) return slot.value;
            if (!slot.key) return nullptr;
        }
    }

    // Sets key's value, replacing any there was.
    void insert(const void* key, Value* value) {
        if (!key) return;
        if ((_size + 1) * 2 > _slots.size()) grow();
        size_t i = home(key);
        while (_slots[i].key && _slots[i].key != key) i = (i + 1) & _mask;
        if (!_slots[i].key) ++_size;
        _slots[i] = {key, value};
    }

    // Removes key when it holds `value`; true when it did.
    bool erase(const void* key, const Value* value) {
        if (_size == 0 || !key) return false;
        for (size_t i = home(key);; i = (i + 1) & _mask) {
            if (_slots[i].key == key) {
                if (_slots[i].value != value) return false;
                eraseAt(i);
                return true;
            }
            if (!_slots[i].key) return false;
        }
    }

    // Calls f(key, value) for every entry; f must not change the table.
    template <class F>
    void forEach(F&& f) const {
        if (_size == 0) return;
        for (const Slot& slot : _slots)
            if (slot.key) f(slot.key, slot.value);
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Empties the table and gives its memory back.
    void clear() {
        std::vector<Slot>().swap(_slots);
        _size = 0;
        _mask = 0;
        _shift = 64;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Value* value = nullptr;
    };

    size_t home(const void* key) const {
        // The 4 KiB page of the address by Fibonacci hashing (the high bits of the product mix
        // every bit), plus its 16-byte cell within the page: neighbours in memory, such as
        // objects made together, stay neighbours in the table and share its cache lines.
        const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(key));
        const uint64_t page = ((address >> 12) * 0x9E3779B97F4A7C15ull) >> _shift;
        return size_t(page + ((address >> 4) & 0xff)) & _mask;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(_slots);
        const size_t capacity = old.empty() ? 64 : old.size() * 2;
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
        _shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --_shift;
        _size = 0;
        for (const Slot& slot : old)
            if (slot.key) insert(slot.key, slot.value);
    }

    // Empties slot i, moving back later entries of the run that would no longer be reached.
    void eraseAt(size_t i) {
        for (size_t j = (i + 1) & _mask; _slots[j].key; j = (j + 1) & _mask) {
            const size_t k = home(_slots[j].key);
            // The entry at j stays when its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            _slots[i] = _slots[j];
            i = j;
        }
        _slots[i] = Slot{};
        --_size;
    }

    std::vector<Slot> _slots;
    size_t _size = 0;
    size_t _mask = 0;
    unsigned _shift = 64;
};

} // namespace kite
