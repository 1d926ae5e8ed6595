#pragma once

#include "bindings/MozJS.h"

// Registrations of script modules not bound yet: each adds nothing, in its slot.
void register_all_kite_builder(JSContext* cx, JS::HandleObject global);
void register_all_kite_builder_manual(JSContext* cx, JS::HandleObject global);
void register_all_kite_spine(JSContext* cx, JS::HandleObject global);
void register_all_kite_spine_manual(JSContext* cx, JS::HandleObject global);
