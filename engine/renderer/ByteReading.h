#pragma once

#include <cstdint>

namespace kite {

// Little-endian integers of image headers and compressed blocks.
inline uint32_t readLE16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

inline uint32_t readLE32(const uint8_t* p) {
    return readLE16(p) | (readLE16(p + 2) << 16);
}

} // namespace kite
