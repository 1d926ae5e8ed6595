#pragma once

#include <string>

namespace kite::app {

// Where packs are downloaded and built before they switch into their folder: "unpacking/"
// under the caches.
std::string getUnpackStagingPath();
// At start, before any script runs: puts back a pack folder whose switch a kill cut, and removes
// what unfinished downloads and unpacks left in the staging folder.
void cleanStaleStaging();

} // namespace kite::app
