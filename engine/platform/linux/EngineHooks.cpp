/*
 * Holds one set of hooks for the process, replaced whole when set.
 */
#include "platform/EngineHooks.h"

namespace kite::platform {

namespace {

EngineHooks s_hooks;

} // namespace

const EngineHooks& engineHooks() {
    return s_hooks;
}

void setEngineHooks(const EngineHooks& hooks) {
    s_hooks = hooks;
}

} // namespace kite::platform
