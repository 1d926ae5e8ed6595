/*
 * Writes the status text it is given to the log.
 */
#include "app/StatusLog.h"

#include "base/Log.h"

namespace kite::app {

void logStatus(const std::string& text) {
    kite::log("status: %s", text.c_str());
}

} // namespace kite::app
