#pragma once

#include <cstdint>
#include <string>

namespace kite::platform {

// Row order of the pixels handed to writePng.
enum class RowOrder { TOP_FIRST, BOTTOM_FIRST };

// Channels of the pixels handed to writePng, and of the PNG written.
enum class PngChannels { RGB = 3, RGBA = 4 };

// Writes width x height 8-bit pixels (rows of width x channels bytes, no padding) as an 8-bit
// RGBA or RGB PNG. Atomic: the image goes to a temporary file in the same folder, which is
// renamed over the path once complete; on failure the path is left as it was and *error says
// why.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height,
              RowOrder order = RowOrder::TOP_FIRST, std::string* error = nullptr,
              PngChannels channels = PngChannels::RGBA);

// Encodes the pixels (top row first) as a PNG into *out; false, *out empty, on failure.
bool encodePng(const uint8_t* pixels, int width, int height, std::string* out,
               PngChannels channels = PngChannels::RGBA);

} // namespace kite::platform
