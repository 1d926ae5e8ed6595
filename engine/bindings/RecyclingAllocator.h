#pragma once

#include <cstddef>
#include <vector>

// An allocator for blocks of one size that keeps freed blocks for reuse on the thread that frees
// them (at most kKept of them; a thread's blocks go with it). The script callbacks the engine
// holds come and go in bursts, where the general allocator's slow path cost as much as the rest
// of making one.
namespace kite::script {

template <std::size_t Size>
class FreeBlocks {
public:
    static constexpr std::size_t kKept = 1024;

    static void* take() {
        std::vector<void*>& blocks = list().blocks;
        if (blocks.empty()) return nullptr;
        void* block = blocks.back();
        blocks.pop_back();
        return block;
    }

    static bool keep(void* block) {
        std::vector<void*>& blocks = list().blocks;
        if (blocks.size() >= kKept) return false;
        blocks.push_back(block);
        return true;
    }

private:
    struct List {
        std::vector<void*> blocks;
        ~List() {
            for (void* block : blocks) ::operator delete(block);
        }
    };
    static List& list() {
        thread_local List kept;
        return kept;
    }
};

template <class T>
struct RecyclingAllocator {
    using value_type = T;
    using Blocks = FreeBlocks<sizeof(T)>;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from plain operator new");

    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n == 1)
            if (void* block = Blocks::take()) return static_cast<T*>(block);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1 && Blocks::keep(p)) return;
        ::operator delete(p);
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const {
        return true;
    }
};

} // namespace kite::script
