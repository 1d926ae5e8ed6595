#pragma once

#include "base/Event.h"

#include <cstdint>

namespace kite {

// A key pressed or released. Key codes are whatever the producer passes; no table is defined.
class EventKeyboard : public Event {
public:
    using KeyCode = int32_t;

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace kite
