#pragma once

#include "bindings/MozJS.h"

// The script class "GameJSB" in "cc": the scripts' door to the app's native services.
void register_all_kite_custom(JSContext* cx, JS::HandleObject global);
