/*
 * Holds the data of one mouse event. The kind is fixed at construction, while button, cursor and
 * scroll are filled in through setters. The setters check nothing against the kind, so a value
 * that was not set simply reads as its default, for example a scroll of 0 on a DOWN event.
 */
#pragma once

#include "base/Event.h"

#include <cstdint>

namespace kite {

// A mouse button, move or scroll. Mouse event types outside 1-4 are carried but reach no callback.
class EventMouse : public Event {
public:
    enum class MouseEventType : int32_t {
        NONE = 0,
        DOWN = 1,
        UP = 2,
        MOVE = 3,
        SCROLL = 4,
    };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setMouseButton(int32_t button) { _mouseButton = button; }
    int32_t getMouseButton() const { return _mouseButton; }

    void setCursorPosition(float x, float y) {
        _cursorX = x;
        _cursorY = y;
    }
    float getCursorX() const { return _cursorX; }
    float getCursorY() const { return _cursorY; }

    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

private:
    MouseEventType _mouseEventType;
    // Stays -1 until setMouseButton is called, which keeps an unset button apart from button 0.
    int32_t _mouseButton = -1;
    float _cursorX = 0.0f;
    float _cursorY = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

} // namespace kite
