/*
 * Publishes the event listeners to scripts as one base class that refuses construction and five
 * concrete classes that name it as parent. The base carries the enabling, cloning, availability
 * and reference-count calls, so the concrete tables add little more than init and create. Touch,
 * mouse and keyboard listeners reach their protected init through small derived structs and take
 * create from shared natives. The custom listener binds its C++ create directly and has no init
 * row.
 */
#include "bindings/ListenerCreators.h"
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/modules/core/CoreModule.h"

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"

namespace kite::bind {

KITE_CLASS(CoreModule, EventListener, declareEventListener) {
    c.refusingConstructor();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("clone", KITE_FN(&Self::clone));
    c.method("checkAvailable", KITE_FN(&Self::checkAvailable));
    // Node's table binds the same two natives, so retain and release run the same code for
    // listeners and nodes.
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
}

namespace {
// The listeners' init is protected: scripts call it on listeners they built bare.
struct TouchOneByOneAccess : EventListenerTouchOneByOne {
    using EventListenerTouchOneByOne::init;
};
// A using-declaration in a derived struct makes the protected member nameable from outside. The
// resulting member pointer still belongs to the listener class that declares init, so it applies
// to a plain listener that was never an access struct.
struct TouchAllAtOnceAccess : EventListenerTouchAllAtOnce {
    using EventListenerTouchAllAtOnce::init;
};
struct MouseAccess : EventListenerMouse {
    using EventListenerMouse::init;
};
struct KeyboardAccess : EventListenerKeyboard {
    using EventListenerKeyboard::init;
};
} // namespace

// The concrete listeners; the touch, mouse and keyboard creates are hand-written.
KITE_CLASS(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne) {
    c.parent<EventListener>();
    c.constructor<>();
    // Taken through the access struct because &Self::init would name a protected member, which
    // does not compile here.
    c.method("init", KITE_FN(&TouchOneByOneAccess::init));
    // Swallowing is offered for the one-by-one listener alone; the all-at-once table below has no
    // such rows.
    c.method("isSwallowTouches", KITE_FN(&Self::isSwallowTouches));
    c.method("setSwallowTouches", KITE_FN(&Self::setSwallowTouches));
    c.sharedStatic("create", js_EventListenerTouchOneByOne_create, 0);
}

KITE_CLASS(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce) {
    c.parent<EventListener>();
    c.constructor<>();
    c.method("init", KITE_FN(&TouchAllAtOnceAccess::init));
    c.sharedStatic("create", js_EventListenerTouchAllAtOnce_create, 0);
}

KITE_CLASS(CoreModule, EventListenerMouse, declareEventListenerMouse) {
    c.parent<EventListener>();
    c.constructor<>();
    c.method("init", KITE_FN(&MouseAccess::init));
    c.sharedStatic("create", js_EventListenerMouse_create, 0);
}

KITE_CLASS(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard) {
    c.parent<EventListener>();
    c.constructor<>();
    c.method("init", KITE_FN(&KeyboardAccess::init));
    c.sharedStatic("create", js_EventListenerKeyboard_create, 0);
}

KITE_CLASS(CoreModule, EventListenerCustom, declareEventListenerCustom) {
    c.parent<EventListener>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
