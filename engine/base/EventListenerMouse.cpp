/*
 * Routes mouse events to one of four callbacks according to the event's kind. init() stores a
 * lambda that drops events of other types, then selects a member callback by address and calls it
 * if set. Callbacks are assigned after create() and looked up at each event, so later changes take
 * effect.
 */
#include "base/EventListenerMouse.h"

#include "base/EventMouse.h"

namespace kite {

const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerMouse::init() {
    // Custom events share the id space: only mouse events are read as such.
    auto onEvent = [this](Event* event) {
        if (event->getType() != Event::Type::MOUSE) return;
        auto* mouseEvent = eventAs<EventMouse>(event, "EventMouse");
        if (!mouseEvent) return;
        // Pointing at the member avoids copying a std::function per event. It stays null for a
        // kind with no case below; a SCROLL event selects onMouseScroll and does nothing if that
        // is empty.
        const MouseCallback* callback = nullptr;
        switch (mouseEvent->getMouseEventType()) {
        case EventMouse::MouseEventType::DOWN:
            callback = &onMouseDown;
            break;
        case EventMouse::MouseEventType::UP:
            callback = &onMouseUp;
            break;
        case EventMouse::MouseEventType::MOVE:
            callback = &onMouseMove;
            break;
        case EventMouse::MouseEventType::SCROLL:
            callback = &onMouseScroll;
            break;
        default:
            break;
        }
        if (callback != nullptr && *callback) (*callback)(mouseEvent);
    };
    return EventListener::init(Type::MOUSE, LISTENER_ID, onEvent);
}

// Available even with no callback set; such a listener merely ignores its events.
bool EventListenerMouse::checkAvailable() {
    return true;
}

EventListenerMouse* EventListenerMouse::clone() {
    auto* copy = EventListenerMouse::create();
    if (copy == nullptr) return nullptr;
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

} // namespace kite
