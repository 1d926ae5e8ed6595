#pragma once

#include <string>

namespace kite {

// Encodes RGB888 rows (top first, no padding) as a baseline JPEG at the quality (1 to 100) into
// *out; false, *out empty, on failure.
bool encodeJpegBytes(const unsigned char* rgb, int width, int height, int quality, std::string* out);

} // namespace kite
