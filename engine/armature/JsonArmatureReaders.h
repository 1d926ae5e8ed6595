#pragma once

#include "armature/DataReaderHelper.h"

#include <cstddef>

namespace kite::studio {

// The two readers behind DataReaderHelper::parseJsonData; text has no byte order mark.

// Parses the whole document, then reads the records from its tree: any layout.
void readJsonDocument(const char* text, size_t length, ParseContext* context);

// Builds the records as the parser meets their members, with no document tree. Takes the layout
// the editor writes: each member once and of its type, the content scale before the records it
// scales, an armature's version before its bones and the armatures before the animations. On
// anything else it gives up with nothing added and the context as it was, returning false, and
// readJsonDocument reads the text. Text that is not JSON fails the load here.
bool readJsonEvents(const char* text, size_t length, ParseContext* context);

} // namespace kite::studio
