/*
 * Puts the event listener family into the core module. The base class carries the four shared
 * methods, and the five concrete listeners name it as their parent instead of repeating those
 * rows. That link needs the base registered first, which the order in RegisterCore.cpp provides:
 * EventListener is row 30 and EventListenerKeyboard, the first of the five, row 31.
 */
#include "bindings/auto/core/CoreModule.h"

#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"

namespace kite::bind {

KITE_CLASS(CoreModule, EventListener, declareEventListener) {
    c.refusingConstructor();
    // Self is the native class of the table. Each method named this way needs a single overload,
    // because a plain &Self::name does not say which one is meant.
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("clone", KITE_FN(&Self::clone));
    c.method("checkAvailable", KITE_FN(&Self::checkAvailable));
}

// The concrete listeners: class entries; their create and init rows come with their callbacks.
KITE_CLASS(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne) {
    c.parent<EventListener>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce) {
    c.parent<EventListener>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, EventListenerMouse, declareEventListenerMouse) {
    c.parent<EventListener>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard) {
    c.parent<EventListener>();
    c.constructor<>();
}

KITE_CLASS(CoreModule, EventListenerCustom, declareEventListenerCustom) {
    c.parent<EventListener>();
    c.constructor<>();
}

} // namespace kite::bind
