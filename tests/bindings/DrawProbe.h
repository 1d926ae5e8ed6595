#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __dn: what scripts cannot see of a draw node (its vertex buffer) and of a program (the integer
// values GL holds in its uniforms).
void registerDrawProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
