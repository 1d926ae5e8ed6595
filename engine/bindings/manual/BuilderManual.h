#pragma once

#include "bindings/MozJS.h"

// The hand-written scene-file functions: the readers' "create", "load" and "loadScene", and the
// animation manager's completion callback, on the classes the generated builder module made.
void register_all_kite_builder_manual(JSContext* cx, JS::HandleObject global);
