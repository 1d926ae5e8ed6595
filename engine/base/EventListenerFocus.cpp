/*
 * Reports focus changes to a callback as a pair of widgets. The callback is not an argument of
 * create(): the owner assigns onFocusChanged afterwards, and before registration, because
 * checkAvailable() is false without it.
 */
#include "base/EventListenerFocus.h"

#include "base/EventFocus.h"

namespace kite {

const std::string EventListenerFocus::LISTENER_ID = "__cc_focus_event";

EventListenerFocus* EventListenerFocus::create() {
    auto* listener = new EventListenerFocus();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerFocus::init() {
    // Custom events share the id space: only focus events are read as such.
    auto onEvent = [this](Event* event) {
        if (event->getType() != Event::Type::FOCUS) return;
        auto* focusEvent = eventAs<EventFocus>(event, "EventFocus");
        if (!focusEvent) return;
        // The losing widget goes first, the reverse of the field order in EventFocus; both have
        // the same type, so a swap would compile unnoticed.
        if (onFocusChanged)
            onFocusChanged(focusEvent->getWidgetLosingFocus(), focusEvent->getWidgetGettingFocus());
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, onEvent);
}

bool EventListenerFocus::checkAvailable() {
    return static_cast<bool>(onFocusChanged);
}

EventListenerFocus* EventListenerFocus::clone() {
    auto* copy = EventListenerFocus::create();
    if (copy == nullptr) return nullptr;
    // Only the callback carries over; the enabled flag starts afresh.
    copy->onFocusChanged = onFocusChanged;
    return copy;
}

} // namespace kite
