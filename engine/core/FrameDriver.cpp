#include "core/FrameDriver.h"

#include "core/Director.h"
#include "core/GLView.h"
#include "platform/PlatformView.h"
#include "platform/RunLoop.h"

#include <thread>

namespace kite {

namespace {

FrameDriver* s_sharedDriver = nullptr;

} // namespace

FrameDriver* FrameDriver::getInstance() {
    if (!s_sharedDriver) s_sharedDriver = new FrameDriver();
    return s_sharedDriver;
}

void FrameDriver::destroy() {
    if (!s_sharedDriver) return;
    FrameDriver* driver = s_sharedDriver;
    s_sharedDriver = nullptr;
    driver->stopMainLoop();
    if (driver->_inRun)
        driver->_destroyed = true;
    else
        delete driver;
}

int FrameDriver::frameIntervalFor(double seconds) {
    // A display link takes no interval below one refresh; NaN and shorter intervals get 1.
    const double refreshes = seconds * DISPLAY_RATE;
    if (!(refreshes >= 1.0)) return 1;
    if (refreshes >= 1000000.0) return 1000000;
    return static_cast<int>(refreshes);
}

void FrameDriver::startMainLoop() {
    stopMainLoop();
    _running = true;
    ++_generation;
}

void FrameDriver::stopMainLoop() {
    _running = false;
}

void FrameDriver::setAnimationInterval(double seconds) {
    stopMainLoop();
    _interval = frameIntervalFor(seconds);
    startMainLoop();
}

std::chrono::nanoseconds FrameDriver::getPeriod() const {
    return std::chrono::nanoseconds(static_cast<int64_t>(_interval) * 1000000000 / DISPLAY_RATE);
}

void FrameDriver::tick() {
    // After a purge there is no Director and no view to touch: a new Director is not made.
    if (!Director::hasInstance()) {
        stopMainLoop();
        return;
    }
    Director* director = Director::getInstance();
    if (GLView* glView = director->getOpenGLView()) {
        if (PlatformView* view = glView->getPlatformView()) {
            if (!view->processWindowEvents()) {
                stopMainLoop();
                return;
            }
            view->makeCurrent();
        }
    }
    // Platform views answer here, also while the animation is stopped.
    platform::runRunLoopOnce();
    if (!Director::hasInstance()) return;
    director->mainLoop();
}

int FrameDriver::run(int maxTicks) {
    using Clock = std::chrono::steady_clock;
    if (_inRun) return 0;
    _inRun = true;
    int ticks = 0;
    unsigned generation = _generation - 1;
    Clock::time_point due;
    while (_running && (maxTicks <= 0 || ticks < maxTicks)) {
        if (generation != _generation) {
            // Started or reprogrammed: the first tick comes one period from now.
            generation = _generation;
            due = Clock::now() + getPeriod();
        }
        std::this_thread::sleep_until(due);
        tick();
        ++ticks;
        due += getPeriod();
        // After a stall the ticks resume at the rate, without a burst to catch up.
        const Clock::time_point now = Clock::now();
        if (due < now) due = now;
    }
    _inRun = false;
    if (_destroyed) delete this;
    return ticks;
}

} // namespace kite
