#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// The __ev probes (engine events into the host) and the listener creators on cc's classes.
void registerEventProbe(JSContext* cx, JS::HandleObject global);
// Unschedules and frees the test schedule wrappers.
void releaseEventProbe();

} // namespace kite::test
