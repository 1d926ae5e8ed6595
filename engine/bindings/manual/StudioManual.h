#pragma once

#include "bindings/MozJS.h"

#include <memory>

class JSFunctionWrapper;

namespace kite::manual {

inline constexpr const char* kStudioManualFile =
    "frameworks/js-bindings/bindings/manual/studio/jsb_kite_studio_manual";

// The event callbacks of armature animations, the asynchronous data load and the collider
// body's vertex list.
bool defineStudioCallbacks(JSContext* cx);
// The field properties of the armature data records.
bool defineStudioDataFields(JSContext* cx);

} // namespace kite::manual

// The hand-written part of "ccs", on the prototypes the generated module made.
void register_all_kite_studio_manual(JSContext* cx, JS::HandleObject global);
