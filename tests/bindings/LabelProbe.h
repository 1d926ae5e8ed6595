#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __lb: what scripts cannot read of a label (its kind, effects, shadow, alignment and font),
// for a Label or the inner label of a LabelTTF or LabelBMFont.
void registerLabelProbe(JSContext* cx, JS::HandleObject global);

} // namespace kite::test
