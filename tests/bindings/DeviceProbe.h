#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __dv: the simulated device for scripts: profile settings, an application object, the
// accelerometer's state and sample source, and the keyboard notices the input method sent.
void registerDeviceProbe(JSContext* cx, JS::HandleObject global);
// Back to the default profile, no accelerometer, no notice recorder.
void releaseDeviceProbe();

} // namespace kite::test
