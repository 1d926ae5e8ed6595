#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __sp: the sprite frame and animation caches filled from C++ (their script classes come later)
// batch nodes made on the C++ side, and image files written where the file utilities look first.
void registerSpriteProbe(JSContext* cx, JS::HandleObject global);
// Takes out of the caches what the probe put there; removes its files.
void releaseSpriteProbe();

} // namespace kite::test
