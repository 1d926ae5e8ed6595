/*
 * Declares the keyboard listener, whose press and release callbacks are served under one listener
 * id.
 */
#pragma once

#include "base/EventKeyboard.h"
#include "base/EventListener.h"

#include <functional>

namespace kite {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    // Either callback may stay empty, but not both if the listener is to be registered.
    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

protected:
    bool init();
};

} // namespace kite
