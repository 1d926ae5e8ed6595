/*
 * Creates the autoreleased wait, whose duration the inherited interval initialiser sets.
 */
#include "actions/DelayTime.h"

#include "base/CreateAutoreleased.h"

namespace kite {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>([&](DelayTime* d) { return d->initWithDuration(duration); });
}

} // namespace kite
