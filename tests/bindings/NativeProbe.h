#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

class GLTestContext;

// __n: natives whose script creators come later, made here and handed to scripts through the
// host's proxy creation, and what scripts cannot see of them (classes, positions, the store,
// the bridge's record, pixels).
void registerNativeProbe(JSContext* cx, JS::HandleObject global);
// Releases what the probe made; clears the bridge registrations.
void releaseNativeProbe();
// The context that __n.pixel reads (null: pixels read as zeros).
void setNativeProbeContext(GLTestContext* context);

} // namespace kite::test
