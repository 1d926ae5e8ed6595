#pragma once

namespace kite::cli {

struct RunOptions;

// Runs the demo scene as the options say: headless or in a window, for a number of frames,
// writing a screenshot of the last one. Returns the process exit code.
int runDemo(const RunOptions& options);

} // namespace kite::cli
