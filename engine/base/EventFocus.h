#pragma once

#include "base/Event.h"

namespace kite {

namespace ui {
class Widget;
}

// A change of the focused widget. The widgets are not retained.
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* losing, ui::Widget* getting)
        : Event(Type::FOCUS), _widgetGettingFocus(getting), _widgetLosingFocus(losing) {}

    ui::Widget* getWidgetGettingFocus() const { return _widgetGettingFocus; }
    ui::Widget* getWidgetLosingFocus() const { return _widgetLosingFocus; }

private:
    ui::Widget* _widgetGettingFocus;
    ui::Widget* _widgetLosingFocus;
};

} // namespace kite
