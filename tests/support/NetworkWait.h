#pragma once

#include "support/FrameStepper.h"

#include <chrono>
#include <functional>
#include <thread>

namespace kite::test {

// Steps frames until done() holds or the deadline passed; returns done().
inline bool stepUntil(FrameStepper& stepper, const std::function<bool()>& done, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        stepper.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace kite::test
