#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __skel: what scripts cannot do to a skeleton animation's state: link a mixing entry's previous
// entry back to it, as runtimes that keep both links leave them.
void registerSpineProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
