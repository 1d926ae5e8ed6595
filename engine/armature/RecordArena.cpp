/*
 * Cuts each small record, behind its header, from the current block of the calling thread's
 * innermost arena, and falls back to malloc for the rest. The arena counts what it cuts in plain
 * _made and settles that with the block's atomic count only when it retires the block, so making a
 * record touches no shared counter. Releases subtract from the atomic count, and whichever step
 * brings it to zero, a release or the retiring, frees the block.
 */
#include "armature/RecordArena.h"

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KITE_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KITE_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KITE_POISON(address, size) static_cast<void>(0)
#define KITE_UNPOISON(address, size) static_cast<void>(0)
#endif

namespace kite::studio {

// Records not yet freed, plus kCutting while its arena still cuts from it.
struct RecordArena::Block {
    std::atomic<int64_t> live;
};

namespace {

// Each record follows its header: its block (null from the heap) and its size. The header keeps
// records 16-byte aligned.
struct alignas(16) RecordHeader {
    RecordArena::Block* block;
    std::size_t bytes;
};

constexpr std::size_t kBlockBytes = 64 * 1024 - 64;
constexpr std::size_t kBlockHeader = 64;
// Bigger records come from the heap.
constexpr std::size_t kLargestRecord = 4096;
// Far more than the records a block can hold, so releases cannot bring live to zero while the
// arena still cuts from the block.
constexpr int64_t kCutting = int64_t(1) << 48;

thread_local RecordArena* t_arena = nullptr;

std::size_t roundUp(std::size_t bytes) {
    return (bytes + 15) & ~std::size_t(15);
}

void freeBlock(RecordArena::Block* block) {
    KITE_UNPOISON(block, kBlockBytes);
    block->~Block();
    std::free(block);
}

} // namespace

RecordArena::RecordArena() : _outer(t_arena) {
    t_arena = this;
}

// Arenas of one thread must end in the reverse order of their making, as this puts back the one
// that was current before.
RecordArena::~RecordArena() {
    retire();
    t_arena = _outer;
}

void* RecordArena::take(std::size_t bytes) noexcept {
    if (!_block || bytes > static_cast<std::size_t>(_end - _next)) {
        retire();
        void* memory = std::malloc(kBlockBytes);
        if (!memory) return nullptr;
        _block = new (memory) Block{{kCutting}};
        _next = static_cast<char*>(memory) + kBlockHeader;
        _end = static_cast<char*>(memory) + kBlockBytes;
        KITE_POISON(_next, static_cast<std::size_t>(_end - _next));
    }
    char* record = _next;
    _next += bytes;
    ++_made;
    KITE_UNPOISON(record, bytes);
    return record;
}

void RecordArena::retire() noexcept {
    if (!_block) return;
    // With 3 records made and 1 already freed, live is kCutting - 1 and the sum here is 2, so the
    // second release from now frees the block.
    const int64_t change = _made - kCutting;
    if (_block->live.fetch_add(change) + change == 0) freeBlock(_block);
    _block = nullptr;
    _next = _end = nullptr;
    _made = 0;
}

void* RecordArena::allocate(std::size_t size) noexcept {
    const std::size_t bytes = roundUp(sizeof(RecordHeader) + size);
    RecordArena* arena = t_arena;
    void* memory = arena && size <= kLargestRecord ? arena->take(bytes) : nullptr;
    RecordArena::Block* block = memory ? arena->_block : nullptr;
    if (!memory) memory = std::malloc(bytes);
    if (!memory) return nullptr;
    auto* header = new (memory) RecordHeader{block, bytes};
    return header + 1;
}

void RecordArena::release(void* record) noexcept {
    if (!record) return;
    RecordHeader* header = static_cast<RecordHeader*>(record) - 1;
    Block* block = header->block;
    if (!block) {
        std::free(header);
        return;
    }
    // Must come before the count drops: from then on another thread may free the block.
    KITE_POISON(header, header->bytes);
    if (block->live.fetch_sub(1) == 1) freeBlock(block);
}

} // namespace kite::studio
