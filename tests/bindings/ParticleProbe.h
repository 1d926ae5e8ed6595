#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __ps: particle batch nodes made on the C++ side, and what scripts cannot read of a particle
// system (its allocation, own quads, plist file).
void registerParticleProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
