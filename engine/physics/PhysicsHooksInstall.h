#pragma once

namespace kite::physics {

// Gives nodes and scenes their way to bodies and worlds (core/PhysicsHooks.h). Bodies and worlds
// install it when the library is linked; calling it again does no harm. Always true.
bool installHooks();

} // namespace kite::physics
