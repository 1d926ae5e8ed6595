#pragma once

#include "base/Value.h"

#include <cstddef>
#include <string>

namespace kite::plist {

// Reads an XML property list (with or without the <plist> wrapper). The root, a <dict> or an
// <array>, becomes a MAP or VECTOR value: <string> STRING, <true/> and <false/> BOOLEAN,
// <integer> INTEGER (read as 64 bits, then cut to its low 32 bits), <real> DOUBLE; <date> and
// <data> entries and elements are left out. False, with `root` NONE, for text that is not a
// well-formed property list (bad XML, unknown tags, a <dict> that does not alternate keys and
// values, unreadable numbers) and for a root that is neither a dictionary nor an array.
bool parse(const char* bytes, size_t size, Value& root);

// Writes a value (normally a MAP) as an XML property list. INTEGER <integer>, FLOAT and DOUBLE
// <real> (shortest text that reads back to the same number), BOOLEAN <true/>/<false/>, STRING
// <string>, VECTOR <array>, MAP <dict> with its keys in sorted order. NONE, BYTE and INT_KEY_MAP
// entries are left out. Strings and keys are C strings on the way out: cut at their first zero
// byte, and left out (with their entry) when not valid UTF-8.
std::string serialize(const Value& root);

} // namespace kite::plist
