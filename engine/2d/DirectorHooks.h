#pragma once

namespace kite {

// Installs what the Director takes from this library: the factory of its statistics labels.
// The library runs it at start-up (a static library drops unreferenced static registrations).
void registerDirectorHooks();

} // namespace kite
