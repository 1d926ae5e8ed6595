#include "app/AppHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kite::app {

int64_t readInt64(const std::string& text) {
    // Base 10 only; strtoll saturates out of range values.
    return std::strtoll(text.c_str(), nullptr, 10);
}

int32_t readInt(const std::string& text) {
    const int64_t value = readInt64(text);
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double readReal(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

std::string byteCountText(const std::string& secret) {
    std::string text = "<";
    text += std::to_string(secret.size());
    text += " bytes>";
    return text;
}

} // namespace kite::app
