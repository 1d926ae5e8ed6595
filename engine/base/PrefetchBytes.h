#pragma once

#include <cstddef>

namespace kite {

// The cache line size of the machines the engine runs on.
inline constexpr size_t kCacheLineBytes = 64;

// Starts bringing every cache line of the `bytes` bytes from `at` into the cache: one fetch a
// line's length apart, and one at the last byte for the line a start inside a line leaves
// over. Reads nothing, so `at` may be stale. Inlined: a function that only prefetches counts as
// free of effects, and calls to it would be dropped.
inline void prefetchBytes(const void* at, size_t bytes) {
    const char* first = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += kCacheLineBytes) __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes - 1);
}

} // namespace kite
