#pragma once

namespace kite::cli {

// Exercises the engine core and logs one line per check. Returns the number of failures.
int runSelfCheck();

} // namespace kite::cli
