#pragma once

#include <string>

namespace kite::app {

// Where packs are unpacked before they move into their folder: "unpacking/" under the caches.
std::string getUnpackStagingPath();
// Removes what an unpack that did not finish (the process died) left in the staging folder.
// Call once at start, before any pack is unpacked.
void cleanStaleStaging();

} // namespace kite::app
