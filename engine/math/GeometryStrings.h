#pragma once

#include "math/Geometry.h"

#include <string>
#include <vector>

namespace kite {

// The textual forms {x,y} and {{x,y},{w,h}} of property-list files. Numbers are converted
// with kite::utils::atof; a malformed text gives the zero constant, with no error.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

// The pair parser behind them: the text strictly between the first '{' and the first '}'
// must be non-empty, brace-free and split at "," into exactly two non-empty pieces, which
// are appended to pieces. On failure false; after a bad split the list is emptied.
bool splitWithForm(const std::string& text, std::vector<std::string>& pieces);

} // namespace kite
