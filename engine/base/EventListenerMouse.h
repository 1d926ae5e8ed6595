/*
 * Declares the mouse listener, with a separate callback for each kind of mouse event it handles.
 */
#pragma once

#include "base/EventListener.h"

#include <functional>

namespace kite {

class EventMouse;

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    using MouseCallback = std::function<void(EventMouse*)>;

    static EventListenerMouse* create();

    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    // Each callback is optional; while one is empty, its kind of event is ignored.
    MouseCallback onMouseDown;
    MouseCallback onMouseUp;
    MouseCallback onMouseMove;
    MouseCallback onMouseScroll;

protected:
    bool init();
};

} // namespace kite
