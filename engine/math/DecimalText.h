#pragma once

#include <cstdlib>
#include <cstring>

namespace kite::utils {

// The C library's atof after cutting the text seven digits past its first point
// (at most the first 255 characters count). Null gives 0.
// Inline: the geometry types and the core both parse with it.
inline double atof(const char* text) {
    if (text == nullptr) return 0.0;
    constexpr size_t kBufferSize = 256;
    constexpr size_t kFractionDigits = 7;
    char buffer[kBufferSize];
    strncpy(buffer, text, kBufferSize - 1);
    buffer[kBufferSize - 1] = '\0';
    if (char* dot = strchr(buffer, '.')) {
        size_t position = static_cast<size_t>(dot - buffer);
        if (position + kFractionDigits + 1 < kBufferSize) buffer[position + kFractionDigits + 1] = '\0';
    }
    return std::atof(buffer);
}

} // namespace kite::utils
