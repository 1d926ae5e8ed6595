#pragma once

namespace kite::utils {

// The C library's atof after cutting the text seven digits past its first point
// (at most the first 255 characters count). Null gives 0.
double atof(const char* text);

} // namespace kite::utils
