/*
 * Delivers named custom events to a typed callback. The event name given to create() becomes the
 * listener id, and the lambda stored by init() filters and casts each event before calling
 * onCustomEvent.
 */
#include "base/EventListenerCustom.h"

#include "base/EventCustom.h"

namespace kite {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const CustomCallback& callback) {
    auto* listener = new EventListenerCustom();
    if (!listener->init(eventName, callback)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::init(const ListenerID& listenerId, const CustomCallback& callback) {
    onCustomEvent = callback;
    // A custom name may equal a built-in listener id: only custom events are read as such.
    auto onEvent = [this](Event* event) {
        // The type test comes first so that a foreign event under the same id is dropped without
        // the log line eventAs would write.
        if (event->getType() != Event::Type::CUSTOM || !onCustomEvent) return;
        if (auto* custom = eventAs<EventCustom>(event, "EventCustom")) onCustomEvent(custom);
    };
    return EventListener::init(Type::CUSTOM, listenerId, onEvent);
}

bool EventListenerCustom::checkAvailable() {
    return _eventCallback && onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone() {
    // Passes the current onCustomEvent, so a callback replaced since creation carries over.
    return create(_listenerID, onCustomEvent);
}

} // namespace kite
