#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __sb: what scripts cannot see of sprite batch nodes (their atlas, descendants and sprites'
// slots), sprites the probe does not keep, batches filled from C++ and a count of GL draws.
void registerBatchProbe(JSContext* cx, JS::HandleObject global);
// Releases the textures the probe made and stops its GL recording.
void releaseBatchProbe();

} // namespace kite::test
