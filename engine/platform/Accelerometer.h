#pragma once

#include "base/EventAcceleration.h"

#include <functional>

namespace kite {
class Scheduler;
}

namespace kite::platform {

// One raw sensor sample: x, y, z in g along the device's axes, timestamp in seconds.
struct AccelerometerSample {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Stands in for the motion sensor. While enabled, an interval timer on the Director's
// scheduler asks the sample source for one sample per firing; each sample is turned to follow
// the interface orientation of the device profile and dispatched as an EventAcceleration.
// There is no sample source by default. Main thread only.
class AccelerometerDispatcher {
public:
    // Fills the sample and returns true when one is available.
    using SampleSource = std::function<bool(AccelerometerSample&)>;

    static AccelerometerDispatcher* getInstance();
    // Stops the timer and deletes the shared instance; the next getInstance makes a fresh one.
    static void destroyInstance();

    // Null removes the source.
    void setSampleSource(SampleSource source) { _source = std::move(source); }

    // True (re)starts the timer on the current Director's scheduler; false stops it.
    void setAccelerometerEnabled(bool isEnabled);
    bool isAccelerometerEnabled() const { return _enabled; }
    // Seconds between samples; 0 or less: every frame.
    void setAccelerometerInterval(float interval);
    float getAccelerometerInterval() const { return _interval; }

    // Handles one sensor sample: stores it, corrects the axes for the orientation and
    // dispatches it (when a Director exists).
    void accelerometer(const AccelerometerSample& sample);
    // The last sample after orientation correction.
    const Acceleration& getAcceleration() const { return _acceleration; }

private:
    AccelerometerDispatcher() = default;
    ~AccelerometerDispatcher();
    void startTimer();
    void stopTimer();
    void poll();

    Acceleration _acceleration;
    SampleSource _source;
    bool _enabled = false;
    float _interval = 0.0f;
    // The scheduler the timer runs on, retained while it runs.
    Scheduler* _scheduler = nullptr;
};

} // namespace kite::platform
