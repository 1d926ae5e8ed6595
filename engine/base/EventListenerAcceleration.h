/*
 * Declares the listener for motion samples, with one listener id shared by all its instances.
 */
#pragma once

#include "base/EventListener.h"

#include <functional>

namespace kite {

class Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;

    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    // Read at each event, so replacing it after creation takes effect from the next sample.
    AccelerationCallback onAccelerationEvent;

protected:
    bool init(const AccelerationCallback& callback);
};

} // namespace kite
