#pragma once

#include <cstdint>

namespace kite::app {

// Pack sizes come from the version reply: their sum stays at the end of the range instead of
// wrapping past it.
inline int64_t addSizes(int64_t total, int64_t size) {
    int64_t sum = 0;
    if (__builtin_add_overflow(total, size, &sum)) return size < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

} // namespace kite::app
