#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __sp: the sprite frame and animation caches filled from C++ (their script classes come later)
// and batch nodes made on the C++ side.
void registerSpriteProbe(JSContext* cx, JS::HandleObject global);
// Takes out of the caches what the probe put there.
void releaseSpriteProbe();

} // namespace kite::test
