#pragma once

#include <string>

namespace kite::cli {

struct RunOptions;

// kite run: the application, view and Director, the script host installed as the engine's
// script engine with every binding, the script run from a bundle rooted at its folder, then the
// frames. Exit code 0, or 1 when the script failed, a script error was reported during the run
// (in a callback too) or nothing could be drawn.
int runScriptFile(const RunOptions& options);

// kite jsc: compiles a script to a bytecode file, written atomically. Exit code 0 or 1.
int compileBytecode(const std::string& in, const std::string& out);

} // namespace kite::cli
