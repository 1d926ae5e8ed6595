#pragma once

#include <string>

namespace kite::ui::utf8 {

// Characters of the text: the bytes that are not continuation bytes.
int count(const std::string& text);

// The characters [start, start + length) of the text, whole characters; length < 0 means to the
// end. Empty when a character in the range starts with a byte that starts no UTF-8 sequence.
std::string substring(const std::string& text, int start, int length = -1);

} // namespace kite::ui::utf8
