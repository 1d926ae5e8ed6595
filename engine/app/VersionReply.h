#pragma once

#include "app/VersionData.h"
#include "base/Vector.h"

#include <string>

namespace kite::app {

// What the reply held beyond the data: the length of "portalUrl" (-1 without one) and whether
// "uploadUrl" was given.
struct VersionReplyShape {
    int portalCount = -1;
    bool hasUpload = false;
};

// Reads a version reply (a JSON object) into data and halls. Strings take booleans as "true"
// and "false"; numbers take booleans as 1 and 0; a missing or null key reads as empty or 0.
// False, with the reason in *why and nothing guaranteed about data and halls, when the body is
// not an object, a field has the wrong type or a number does not fit its field (32-bit, the
// pack sizes 64-bit).
bool readVersionReply(const std::string& json, VersionData* data, Vector<HallServer*>* halls,
                      VersionReplyShape* shape, std::string* why);

} // namespace kite::app
