#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __cg: two-colour textures and sprites for clipping, streak, progress timer and node grid
// draws, and what scripts cannot read of a streak or a timer.
void registerClipGridProbe(JSContext* cx, JS::HandleObject global);
// Releases the textures the probe made.
void releaseClipGridProbe();

} // namespace kite::test
