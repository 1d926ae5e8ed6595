/*
 * Parses brace-delimited text into points, sizes and rectangles. The parsers rely on splitWithForm
 * to cut a pair into two strings and convert numbers only once it has succeeded, so a malformed
 * shape yields the zero constant rather than a half-filled value. A rectangle first loses its
 * outer braces, then is cut between its two pairs, and both halves go through the same pair
 * parser.
 */
#include "math/GeometryStrings.h"

#include "math/DecimalText.h"

namespace kite {

namespace {

// Every piece up to the next separator; the last piece is the rest, possibly empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find(separator, begin);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, end - begin));
        // After a trailing separator begin equals the text length, where find fails and substr
        // still legally returns an empty piece: "1," gives "1" and "".
        begin = end + 1;
    }
}

float toFloat(const std::string& text) {
    return static_cast<float>(utils::atof(text.c_str()));
}

} // namespace

bool splitWithForm(const std::string& text, std::vector<std::string>& pieces) {
    if (text.empty()) return false;
    const size_t left = text.find('{');
    const size_t right = text.find('}');
    if (left == std::string::npos || right == std::string::npos || right < left) return false;
    const std::string inner = text.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return false;
    std::vector<std::string> parts = split(inner, ',');
    // "1,2,3" fails on the count and "1," on its empty second piece. The pieces are not checked
    // for being numeric.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
        pieces.clear();
        return false;
    }
    pieces.push_back(std::move(parts[0]));
    pieces.push_back(std::move(parts[1]));
    return true;
}

Vec2 PointFromString(const std::string& text) {
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) return Vec2::ZERO;
    return Vec2(toFloat(pieces[0]), toFloat(pieces[1]));
}

Size SizeFromString(const std::string& text) {
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) return Size::ZERO;
    return Size(toFloat(pieces[0]), toFloat(pieces[1]));
}

Rect RectFromString(const std::string& text) {
    if (text.empty()) return Rect::ZERO;

    // The first '{' opens the rectangle and the third '}' closes it.
    const size_t left = text.find('{');
    size_t right = text.find('}');
    // In {{1,2},{3,4}} the first two closing braces end the point and the size; the third ends the
    // rectangle.
    for (int i = 1; i < 3 && right != std::string::npos; ++i) right = text.find('}', right + 1);
    if (left == std::string::npos || right == std::string::npos) return Rect::ZERO;
    const std::string content = right > left ? text.substr(left + 1, right - left - 1) : std::string();

    // The point ends at the first ',' after the content's first '}'.
    size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos) return Rect::ZERO;
    // Searching from the brace skips the comma inside the point: in {1,2},{3,4} the brace is at 4
    // and the comma found at 5.
    pointEnd = content.find(',', pointEnd);
    if (pointEnd == std::string::npos) return Rect::ZERO;

    std::vector<std::string> point;
    if (!splitWithForm(content.substr(0, pointEnd), point)) return Rect::ZERO;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(pointEnd + 1), size)) return Rect::ZERO;
    return Rect(toFloat(point[0]), toFloat(point[1]), toFloat(size[0]), toFloat(size[1]));
}

} // namespace kite
