/*
 * Writes the launcher's status texts to the log.
 */
#include "app/AppStatus.h"

#include "base/Log.h"

namespace kite::app {

void reportStatus(const std::string& text) {
    log("status: %s", text.c_str());
}

} // namespace kite::app
