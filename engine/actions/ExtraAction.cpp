/*
 * Builds the autoreleased placeholder action with an initialiser that cannot fail.
 */
#include "actions/ExtraAction.h"

#include "base/CreateAutoreleased.h"

namespace kite {

ExtraAction* ExtraAction::create() {
    return createAutoreleased<ExtraAction>([](ExtraAction*) { return true; });
}

} // namespace kite
