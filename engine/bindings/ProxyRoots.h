#pragma once

#include "bindings/MozJS.h"

namespace kite::script {

// The root of linked objects still in the nursery (nursery collections do not call the host's
// roots tracer): made with each context, dropped before it goes.
void createYoungProxyRoots(JSContext* cx);
void destroyYoungProxyRoots();

} // namespace kite::script
