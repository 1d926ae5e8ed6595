/*
 * Polls a sample source on a scheduler timer and passes its samples on as acceleration events
 * turned to the interface orientation. Enabling starts the timer, the timer calls poll(), and
 * poll() hands what the source gives to accelerometer(), which fills _acceleration and calls the
 * engine's dispatch hook. Without a scheduler hook no timer starts, and without a source or a
 * dispatch hook no event goes out.
 */
#include "platform/Accelerometer.h"

#include "base/Scheduler.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineHooks.h"

namespace kite::platform {
namespace {

AccelerometerDispatcher* s_sharedDispatcher = nullptr;
const char* const kTimerKey = "accelerometer";

} // namespace

AccelerometerDispatcher* AccelerometerDispatcher::getInstance() {
    if (s_sharedDispatcher == nullptr) s_sharedDispatcher = new AccelerometerDispatcher();
    return s_sharedDispatcher;
}

void AccelerometerDispatcher::destroyInstance() {
    delete s_sharedDispatcher;
    s_sharedDispatcher = nullptr;
}

AccelerometerDispatcher::~AccelerometerDispatcher() {
    stopTimer();
}

void AccelerometerDispatcher::setAccelerometerEnabled(bool isEnabled) {
    _enabled = isEnabled;
    // Stopping first leaves one timer and one retained scheduler when this is called twice with
    // true.
    stopTimer();
    if (isEnabled) startTimer();
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval) {
    // Kept even while no timer runs, for the next startTimer() to use.
    _interval = interval;
    // A running timer only gets its interval changed.
    if (_scheduler != nullptr)
        _scheduler->schedule([this](float) { poll(); }, this, _interval > 0.0f ? _interval : 0.0f, false,
                             kTimerKey);
}

void AccelerometerDispatcher::startTimer() {
    auto scheduler = platform::engineHooks().scheduler;
    _scheduler = scheduler ? scheduler() : nullptr;
    if (_scheduler == nullptr) return;
    // Held until stopTimer(), which needs the scheduler alive to unschedule a callback that
    // captures this.
    _scheduler->retain();
    _scheduler->schedule([this](float) { poll(); }, this, _interval > 0.0f ? _interval : 0.0f, false,
                         kTimerKey);
}

void AccelerometerDispatcher::stopTimer() {
    if (_scheduler == nullptr) return;
    _scheduler->unschedule(kTimerKey, this);
    _scheduler->release();
    _scheduler = nullptr;
}

void AccelerometerDispatcher::poll() {
    if (!_source) return;
    AccelerometerSample sample;
    if (_source(sample)) accelerometer(sample);
}

void AccelerometerDispatcher::accelerometer(const AccelerometerSample& sample) {
    _acceleration.x = sample.x;
    _acceleration.y = sample.y;
    _acceleration.z = sample.z;
    _acceleration.timestamp = sample.timestamp;

    // x and y follow the interface; z and the timestamp stay as the sensor gave them.
    switch (deviceProfile().orientation) {
    case DeviceOrientation::PORTRAIT:
        break;
    case DeviceOrientation::PORTRAIT_UPSIDE_DOWN:
        _acceleration.x = -sample.x;
        _acceleration.y = -sample.y;
        break;
    case DeviceOrientation::LANDSCAPE_RIGHT:
        // A sample of x 0.2, y -0.9 gives x 0.9, y 0.2 here, and x -0.9, y -0.2 in LANDSCAPE_LEFT.
        _acceleration.x = -sample.y;
        _acceleration.y = sample.x;
        break;
    case DeviceOrientation::LANDSCAPE_LEFT:
        _acceleration.x = sample.y;
        _acceleration.y = -sample.x;
        break;
    }

    auto dispatch = platform::engineHooks().dispatchEvent;
    if (dispatch == nullptr) return;
    EventAcceleration event(_acceleration);
    dispatch(&event);
}

} // namespace kite::platform
