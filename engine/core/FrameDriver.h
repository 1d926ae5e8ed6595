#pragma once

#include <chrono>

namespace kite {

// Drives the frame loop in place of a display link: a steady timer at the display rate
// divided by the frame interval, each firing one Director tick on the thread that runs it.
// tick() steps one frame by hand. Main thread only.
class FrameDriver {
public:
    // Display refreshes per second.
    static constexpr int DISPLAY_RATE = 60;

    // The shared driver, made on first use.
    static FrameDriver* getInstance();
    // stopMainLoop on the shared driver, then deletes it; called from a tick of a running
    // run(), the deletion waits until that run returns.
    static void destroy();

    // Display refreshes per tick for an interval in seconds: int(seconds x 60), at least 1.
    static int frameIntervalFor(double seconds);

    // Stops, then starts the timer with the stored frame interval.
    void startMainLoop();
    void stopMainLoop();
    bool isRunning() const { return _running; }
    // Stops, stores frameIntervalFor(seconds), and starts again.
    void setAnimationInterval(double seconds);
    int getInterval() const { return _interval; }
    // Values below 1 count as 1; takes effect at the next start.
    void setInterval(int interval) { _interval = interval < 1 ? 1 : interval; }
    // Time between ticks of a running timer: interval / DISPLAY_RATE seconds.
    std::chrono::nanoseconds getPeriod() const;

    // One firing: polls the window of the Director's view (a closed window stops the timer),
    // makes the view's context current and runs the Director's mainLoop. Without a Director
    // (after it was purged) it does nothing but stop the timer.
    void tick();
    // Runs the timer on this thread, sleeping until each tick is due, until the timer stops
    // or, when maxTicks > 0, maxTicks ticks have run. Returns the number of ticks run; a run
    // from inside a tick of another returns 0 at once.
    int run(int maxTicks = 0);

private:
    FrameDriver() = default;

    int _interval = 1;
    bool _running = false;
    // Bumped by every start, so run() restarts its schedule after a reprogramming.
    unsigned _generation = 0;
    bool _inRun = false;
    bool _destroyed = false;
};

} // namespace kite
