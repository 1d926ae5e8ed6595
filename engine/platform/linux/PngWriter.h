#pragma once

#include <cstdint>
#include <string>

namespace kite::platform {

// Row order of the pixels handed to writePng.
enum class RowOrder { TOP_FIRST, BOTTOM_FIRST };

// Writes width x height RGBA8 pixels (rows of width x 4 bytes, no padding) as an 8-bit RGBA
// PNG. Atomic: the image goes to a temporary file in the same folder, which is renamed over
// the path once complete; on failure the path is left as it was and *error says why.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height,
              RowOrder order = RowOrder::TOP_FIRST, std::string* error = nullptr);

} // namespace kite::platform
