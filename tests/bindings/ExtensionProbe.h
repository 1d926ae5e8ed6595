#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __ext: whether an extension native is initialised, how many objects the extension bindings
// keep for live natives (targets, bridges), and the profile's remote image limit.
void registerExtensionProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
