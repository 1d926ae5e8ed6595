#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __studio: armatures built and played from C++, to set beside the ones scripts build.
void registerStudioProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
