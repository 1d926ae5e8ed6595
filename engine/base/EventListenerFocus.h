/*
 * Declares the listener for focus changes, which becomes available once its single callback is
 * set.
 */
#pragma once

#include "base/EventListener.h"

#include <functional>

namespace kite {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID;

    // (widget losing focus, widget getting focus)
    using FocusCallback = std::function<void(ui::Widget*, ui::Widget*)>;

    static EventListenerFocus* create();

    bool checkAvailable() override;
    EventListenerFocus* clone() override;

    // Empty after create(); it is read at delivery, so reassigning it affects the next event.
    FocusCallback onFocusChanged;

protected:
    bool init();
};

} // namespace kite
