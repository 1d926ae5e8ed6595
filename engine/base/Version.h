#pragma once

namespace kite {

// The engine's version text, "kite 3.2".
const char* engineVersion();

} // namespace kite
