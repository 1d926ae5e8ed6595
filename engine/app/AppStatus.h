#pragma once

#include <string>

namespace kite::app {

// The launcher's status-line texts as they are shown: each is logged as "status: <text>".
// Main thread only.
void reportStatus(const std::string& text);

} // namespace kite::app
