#pragma once

namespace kite::cli {

struct RunOptions;

// kite app: the game-hall client from its bundle, with its data root, headless or in a window,
// until it stops or for the frames asked. Exit code 0; 1 when the launcher could not be made,
// no view could be made or the screenshot failed; 2 for a missing bundle.
int runApp(const RunOptions& options);

} // namespace kite::cli
