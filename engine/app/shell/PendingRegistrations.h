#pragma once

#include "bindings/MozJS.h"

// Registrations of script modules not bound yet: each adds nothing, in its slot.
void register_all_kite_extension(JSContext* cx, JS::HandleObject global);
void register_all_kite_extension_manual(JSContext* cx, JS::HandleObject global);
void register_all_kite_studio(JSContext* cx, JS::HandleObject global);
void register_all_kite_studio_manual(JSContext* cx, JS::HandleObject global);
