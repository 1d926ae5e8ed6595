#pragma once

#include "base/Value.h"

#include <cstddef>
#include <string>

namespace kite::plist {

// Reads an XML property list. The root (a dictionary or an array) becomes a MAP or VECTOR
// value; strings, booleans, integers (cut to 32 bits), reals (DOUBLE) map as usual, dates and
// data blocks are left out. False, with `root` NONE, for text that is not a property list.
bool parse(const char* bytes, size_t size, Value& root);

// Writes a value (normally a MAP) as an XML property list. NONE, BYTE and INT_KEY_MAP entries
// are left out, and so are strings and keys that are not valid UTF-8.
std::string serialize(const Value& root);

} // namespace kite::plist
