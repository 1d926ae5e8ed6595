#pragma once

#include "core/Director.h"

#include <cstdint>
#include <memory>

namespace kite {
class Scene;
}

namespace kite::test {

// Drives the Director headless: a clock that moves only when the test says so, and one
// mainLoop tick per step. It stands in for the GL view, so it enables the event dispatcher.
class FrameStepper {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Takes the Director, making it when needed.
    FrameStepper();
    // Ends and purges the Director (if one exists) and clears the autorelease pool, so the
    // next test starts with a fresh Director.
    ~FrameStepper();
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    Director* director() const { return Director::getInstance(); }

    // Moves the clock by dt seconds, then runs one tick.
    void step(float dt = kFrame);
    void steps(int count, float dt = kFrame);
    // One tick without moving the clock.
    void tick();
    // runWithScene, then the tick whose time step startAnimation forces to 0; the scene enters
    // at the next step.
    void runWithScene(Scene* scene);
    // end, then the tick that purges the Director.
    void purge();

    // Moves the clock without a tick; a negative amount moves it back.
    void advanceClock(double seconds);
    // An unreadable clock gives a time step of 0 (the frame is skipped).
    void setClockReadable(bool readable);
    double now() const;

private:
    struct ClockState {
        int64_t microseconds = 1000000000; // far from 0, so the clock can go back
        bool readable = true;
    };
    std::shared_ptr<ClockState> _clock = std::make_shared<ClockState>();
};

// Ends and purges the Director when one exists; makes none.
void purgeAnyDirector();

} // namespace kite::test
