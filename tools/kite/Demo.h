#pragma once

#include <functional>

namespace kite {
class Director;
} // namespace kite

namespace kite::cli {

struct RunOptions;

// Starts the first scene (runWithScene, pushScene) once the Director and its view exist; false
// fails the launch.
using SceneStarter = std::function<bool(Director*)>;

// Runs the application on a scene as the options say: headless or in a window, for a number of
// frames, writing a screenshot of the last one. `label` starts its log lines. Returns the
// process exit code.
int runScene(const RunOptions& options, SceneStarter startScene, const char* label);

// Runs the demo scene as the options say: headless or in a window, for a number of frames,
// writing a screenshot of the last one. Returns the process exit code.
int runDemo(const RunOptions& options);

} // namespace kite::cli
