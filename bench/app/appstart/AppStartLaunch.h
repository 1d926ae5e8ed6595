#pragma once

namespace kite::bench {

// The two launches the app start benchmark compares, each in a process of its own with the
// folders, the device profile and the headless view already set. False when the launch failed.

// The app's start-up: its engine delegate's launch (the 21 registrations, the boot scripts,
// the app state and game data, the launcher).
bool launchApp();

// The floor: the same design resolution and frame interval, the script host with the same 21
// registrations started, an empty script run, the script engine installed and an empty scene;
// with withSprite, the scene holds one sprite, so the first frame pays the GL driver's first
// draw as the launcher's does.
bool launchFloor(bool withSprite);

} // namespace kite::bench
