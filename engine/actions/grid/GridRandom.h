#pragma once

#include <cstdint>
#include <cstdlib>

namespace kite {

// A random whole offset within ±range from the process-wide generator, 0 for range 0; the
// span is computed wide so that 2 × range cannot overflow.
inline float randomOffset(int range) {
    if (range == 0) return 0.0f;
    const int64_t span = 2 * static_cast<int64_t>(range);
    return static_cast<float>(static_cast<int64_t>(std::rand()) % span - range);
}

} // namespace kite
