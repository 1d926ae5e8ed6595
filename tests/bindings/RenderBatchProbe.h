#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __rb: particle systems made on the C++ side for particle batch nodes, what scripts cannot see
// of a batch (its atlas and quads, a system's atlas index and batch), PNG files read back with
// libpng, sprites of a texture and the GL limit on texture sides.
void registerRenderBatchProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
