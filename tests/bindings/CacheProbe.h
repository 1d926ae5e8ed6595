#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __cache: what scripts cannot see of a texture cache's asynchronous loads (decoded results
// waiting for the main thread, requests not yet answered), a hold of the loader threads before
// they decode, and the last script error report.
void registerCacheProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
