#pragma once

#include <functional>

namespace kite::platform {

// The main thread's run loop outside the Director's frames: where platform views (the image
// picker and its crop screen) answer, whether the engine draws or its animation is stopped.
// The frame driver runs it at each tick. Main thread only.
void performOnRunLoop(std::function<void()> task);
// Runs the tasks queued before the call, oldest first; tasks they queue wait for the next run.
// Returns how many ran.
int runRunLoopOnce();
// Drops the queued tasks unrun.
void clearRunLoop();

} // namespace kite::platform
