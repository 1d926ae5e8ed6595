#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __g: what scripts cannot see of instant, grid and tiled actions (their stored settings, the
// target's tiles and vertices, sprite flips) and call-function actions made on the C++ side.
void registerGridProbe(JSContext* cx, JS::HandleObject global);
// Releases what the probe made.
void releaseGridProbe();

} // namespace kite::test
