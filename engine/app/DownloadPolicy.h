#pragma once

#include "base/Ref.h"

#include <functional>
#include <string>

namespace kite::app {

// Whether code (the version reply, packs) may be fetched from the address: https, or http to a
// loopback host (127.0.0.1, ::1, localhost), or http anywhere when the device profile allows
// it. False with the reason in *why.
bool isCodeAddressAllowed(const std::string& url, std::string* why = nullptr);

// Runs the work from the main loop, as a transfer's callback would run, with a reference to
// keep held until then (a refused address fails this way).
void postFromMainLoop(Ref* keep, std::function<void()> work);

// A plain file name: 1 to 255 bytes of [A-Za-z0-9._-], neither "." nor "..".
bool isPlainFileName(const std::string& name);

} // namespace kite::app
