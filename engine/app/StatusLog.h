#pragma once

#include <string>

namespace kite::app {

// Logs a status-line text as "status: <text>", the line the runner follows the launch by.
void logStatus(const std::string& text);

} // namespace kite::app
