// The acceleration and focus listeners and the mouse, acceleration and focus events; the rows of
// the other listeners and of the custom event sit with their class entries.
#include "bindings/modules/core/CoreModule.h"

#include "base/EventAcceleration.h"
#include "base/EventFocus.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerFocus.h"
#include "base/EventMouse.h"

namespace kite::bind {

namespace {
// The listeners' init is protected: scripts call it on listeners they built bare.
struct AccelerationAccess : EventListenerAcceleration {
    using EventListenerAcceleration::init;
};
struct FocusAccess : EventListenerFocus {
    using EventListenerFocus::init;
};

// The widgets of a focus event: engine objects the ui library's cast accepts.
WidgetCast g_widgetCast = nullptr;

struct FocusWidget {};

} // namespace

void setWidgetCast(WidgetCast cast) {
    g_widgetCast = cast;
}

template <>
struct DefaultArg<FocusWidget> {
    using Storage = ui::Widget*;
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if (!v.isObject()) return Read::Mismatch;
        js_proxy* proxy = jsb_get_js_proxy(&v.toObject());
        if (!proxy || !proxy->ptr) return Read::Abort;
        s = g_widgetCast ? g_widgetCast(proxy->ptr) : nullptr;
        return s ? Read::Ok : Read::Mismatch;
    }
    static ui::Widget* pass(Storage s) { return s; }
};

KITE_CLASS(CoreModule, EventListenerAcceleration, declareEventListenerAcceleration) {
    c.parent<EventListener>();
    c.constructor<>();
    c.method("init", KITE_FN(&AccelerationAccess::init));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, EventListenerFocus, declareEventListenerFocus) {
    c.parent<EventListener>();
    c.constructor<>();
    c.method("init", KITE_FN(&FocusAccess::init));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, EventMouse, declareEventMouse) {
    c.parent<Event>();
    c.constructor<EventMouse::MouseEventType>();
    c.method("getButton", "getMouseButton", KITE_FN(&Self::getMouseButton));
    c.method("setButton", "setMouseButton", KITE_FN(&Self::setMouseButton));
    c.method("getLocationX", "getCursorX", KITE_FN(&Self::getCursorX));
    c.method("getLocationY", "getCursorY", KITE_FN(&Self::getCursorY));
    c.method("setLocation", "setCursorPosition", KITE_FN(&Self::setCursorPosition));
    c.method("getScrollX", KITE_FN(&Self::getScrollX));
    c.method("getScrollY", KITE_FN(&Self::getScrollY));
    c.method("setScrollData", KITE_FN(&Self::setScrollData));
}

KITE_CLASS(CoreModule, EventAcceleration, declareEventAcceleration) {
    c.parent<Event>();
    c.constructor<Acceleration>();
}

KITE_CLASS(CoreModule, EventFocus, declareEventFocus) {
    c.parent<Event>();
    c.constructor<FocusWidget, FocusWidget>();
}

} // namespace kite::bind
