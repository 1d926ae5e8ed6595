#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace kite::studio {

// Memory for the records one load makes by the thousand (key frames and tracks), cut from large
// blocks in turn: a record costs a pointer bump to make and a count to free. A block goes back to
// the heap once its last record is freed, on whatever thread; records may outlive their load.
// While an arena lives it serves the records its thread makes; elsewhere they come from the heap.
class RecordArena {
public:
    RecordArena();
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // Null (no throw) when memory runs out.
    static void* allocate(std::size_t size) noexcept;
    static void release(void* record) noexcept;

    struct Block;

private:
    void* take(std::size_t bytes) noexcept;
    void retire() noexcept;

    RecordArena* _outer;
    Block* _block = nullptr;
    char* _next = nullptr;
    char* _end = nullptr;
    int64_t _made = 0;
};

// The allocation functions of a record class served by the loads' arenas.
struct ArenaAllocated {
    static void* operator new(std::size_t size) {
        if (void* record = RecordArena::allocate(size)) return record;
        throw std::bad_alloc();
    }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return RecordArena::allocate(size);
    }
    static void operator delete(void* record) noexcept { RecordArena::release(record); }
    static void operator delete(void* record, const std::nothrow_t&) noexcept {
        RecordArena::release(record);
    }
};

} // namespace kite::studio
