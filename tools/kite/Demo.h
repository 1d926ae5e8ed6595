#pragma once

#include <functional>

namespace kite {
class Scene;
} // namespace kite

namespace kite::cli {

struct RunOptions;

// Makes the scene to run once the Director and its view exist; null fails the launch.
using SceneMaker = std::function<Scene*()>;

// Runs the application on a scene as the options say: headless or in a window, for a number of
// frames, writing a screenshot of the last one. `label` starts its log lines. Returns the
// process exit code.
int runScene(const RunOptions& options, SceneMaker makeScene, const char* label);

// Runs the demo scene as the options say: headless or in a window, for a number of frames,
// writing a screenshot of the last one. Returns the process exit code.
int runDemo(const RunOptions& options);

} // namespace kite::cli
