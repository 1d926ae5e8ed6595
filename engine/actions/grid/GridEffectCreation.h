#pragma once

#include "base/CreateAutoreleased.h"

namespace kite {

// An autoreleased grid effect, initialised with the arguments; null when that fails.
template <class Effect, class... Arguments>
Effect* createGridEffect(Arguments... arguments) {
    return createAutoreleased<Effect>([&](Effect* e) { return e->initWithDuration(arguments...); });
}

} // namespace kite
