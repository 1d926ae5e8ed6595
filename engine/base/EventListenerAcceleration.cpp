/*
 * Turns the generic event callback into a typed motion callback. create() runs init(), which
 * installs a lambda that checks the event's type and class before passing on the sample. clone()
 * goes back through create(), so the copy's lambda captures the copy and not the original.
 */
#include "base/EventListenerAcceleration.h"

#include "base/EventAcceleration.h"

namespace kite {

const std::string EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback) {
    auto* listener = new EventListenerAcceleration();
    if (!listener->init(callback)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback) {
    // Custom events share the id space: only acceleration events are read as such.
    auto onEvent = [this](Event* event) {
        if (event->getType() != Event::Type::ACCELERATION) return;
        auto* accelerationEvent = eventAs<EventAcceleration>(event, "EventAcceleration");
        if (!accelerationEvent) return;
        // The sample is a member of the event, so a callback that needs it later must copy it.
        if (onAccelerationEvent) onAccelerationEvent(accelerationEvent->getAcceleration(), event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, onEvent)) return false;
    onAccelerationEvent = callback;
    return true;
}

// True even with an empty callback, which the lambda tests before calling.
bool EventListenerAcceleration::checkAvailable() {
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    return create(onAccelerationEvent);
}

} // namespace kite
