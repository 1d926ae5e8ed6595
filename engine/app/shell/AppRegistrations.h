#pragma once

#include "bindings/ScriptingCore.h"

#include <cstddef>

namespace kite::app {

// The app's script API: the 21 registrations in their slots.
inline constexpr size_t kAppRegistrationCount = 21;
extern const ScriptingCore::RegisterCallback kAppRegistrations[kAppRegistrationCount];

// Adds the 21 to the host, in order. Before ScriptingCore::start.
void addAppRegisterCallbacks(ScriptingCore* host);

} // namespace kite::app
