#pragma once

#include "base/Event.h"

namespace kite {

// One motion-sensor sample: x, y, z in units of g, timestamp in seconds.
class Acceleration : public Ref {
public:
    Acceleration() = default;
    // Copies the sample; the copy is a new object with its own reference count.
    Acceleration(const Acceleration& other)
        : Ref(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp) {}
    Acceleration& operator=(const Acceleration& other) {
        x = other.x;
        y = other.y;
        z = other.z;
        timestamp = other.timestamp;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Carries its own copy of the sample, which lives and dies with the event.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acceleration)
        : Event(Type::ACCELERATION), _acceleration(acceleration) {}

    Acceleration* getAcceleration() { return &_acceleration; }

private:
    Acceleration _acceleration;
};

} // namespace kite
