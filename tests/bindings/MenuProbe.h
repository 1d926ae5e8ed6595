#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __mt: touches held down and lifted one phase at a time (the harness's touch is a whole tap),
// so that scripts see a menu between a touch's start and its end; and the last reported exception.
void registerMenuProbe(JSContext* cx, JS::HandleObject global);
// Lets go of the touches still down.
void releaseMenuProbe();

} // namespace kite::test
