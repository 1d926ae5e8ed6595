/*
 * Holds the process's one hook table, copied in by setPhysicsHooks and invisible to readers until
 * then.
 */
#include "core/PhysicsHooks.h"

namespace kite {

namespace {

PhysicsHooks s_hooks;
bool s_installed = false;

} // namespace

const PhysicsHooks* physicsHooks() {
    return s_installed ? &s_hooks : nullptr;
}

void setPhysicsHooks(const PhysicsHooks& hooks) {
    s_hooks = hooks;
    s_installed = true;
}

} // namespace kite
