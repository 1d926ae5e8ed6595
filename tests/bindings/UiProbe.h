#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __ui: touches held across calls (began, moved, ended, cancelled by id), text for the input
// method, the listeners the ui bindings keep, a native's reference count and init state.
void registerUiProbe(JSContext* cx, JS::HandleObject global);
// Lifts the touches still down.
void releaseUiProbe();

} // namespace kite::test
