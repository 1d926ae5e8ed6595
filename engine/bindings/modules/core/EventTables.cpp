/*
 * Binds the base event and its touch, keyboard and custom kinds. The three kinds name Event as
 * parent, so type, current target and propagation control are bound once, there, and work on each
 * of them.
 */
#include "bindings/manual/TouchDelegate.h"
#include "bindings/modules/core/CoreModule.h"

#include "base/EventCustom.h"
#include "base/EventKeyboard.h"
#include "base/EventTouch.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, Event, declareEvent) {
    c.constructor<Event::Type>();
    c.method("isStopped", KITE_FN(&Self::isStopped));
    c.method("getType", KITE_FN(&Self::getType));
    c.method("getCurrentTarget", KITE_FN(&Self::getCurrentTarget));
    c.method("stopPropagation", KITE_FN(&Self::stopPropagation));
}

KITE_CLASS(CoreModule, EventTouch, declareEventTouch) {
    c.parent<Event>();
    c.constructor<>();
    c.method("getEventCode", KITE_FN(&Self::getEventCode));
    c.method("setEventCode", KITE_FN(&Self::setEventCode));
    // The touch list goes through hand-written natives instead of KITE_FN, in both directions.
    c.shared("getTouches", js_kite_EventTouch_getTouches, 0);
    c.shared("setTouches", js_kite_EventTouch_setTouches, 0);
}

KITE_CLASS(CoreModule, EventKeyboard, declareEventKeyboard) {
    c.parent<Event>();
    // Both arguments are fixed at construction; this entry adds no row to read them back.
    c.constructor<EventKeyboard::KeyCode, bool>();
}

KITE_CLASS(CoreModule, EventCustom, declareEventCustom) {
    c.parent<Event>();
    c.constructor<std::string>();
    c.method("getEventName", KITE_FN(&Self::getEventName));
}

} // namespace kite::bind
