/*
 * Splits keyboard events between two callbacks, one for presses and one for releases. create()
 * returns a listener with both empty; the owner fills in at least one before registration, and the
 * lambda from init() picks between them at each event.
 */
#include "base/EventListenerKeyboard.h"

namespace kite {

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerKeyboard::init() {
    // Custom events share the id space: only keyboard events are read as such.
    auto onEvent = [this](Event* event) {
        if (event->getType() != Event::Type::KEYBOARD) return;
        auto* keyboardEvent = eventAs<EventKeyboard>(event, "EventKeyboard");
        if (!keyboardEvent) return;
        const KeyCallback& callback = keyboardEvent->isPressed() ? onKeyPressed : onKeyReleased;
        // With only onKeyReleased set, a press selects the empty onKeyPressed and is ignored;
        // calling an empty std::function would throw.
        if (callback) callback(keyboardEvent->getKeyCode(), event);
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, onEvent);
}

bool EventListenerKeyboard::checkAvailable() {
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* copy = EventListenerKeyboard::create();
    if (copy == nullptr) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace kite
