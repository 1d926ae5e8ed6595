#pragma once

#include "bindings/MozJS.h"

// The hand-written ui functions: the widgets' touch and event listeners and the layout
// parameters' margins, on the prototypes the generated ui module made.
void register_all_kite_ui_manual(JSContext* cx, JS::HandleObject global);
