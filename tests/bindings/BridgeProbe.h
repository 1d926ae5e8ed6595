#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __bridges: the extension bridges alive (the objects kept for natives are __ext.kept()).
void registerBridgeProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
