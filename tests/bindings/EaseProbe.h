#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __e: the engine's ease curves from C++, and tween and progress targets made on the C++ side.
void registerEaseProbe(JSContext* cx, JS::HandleObject global);
// Releases the targets the probe made.
void releaseEaseProbe();

} // namespace kite::test
