/*
 * Shared header of the core binding tables. It names the one policy and the one module type that
 * they use, and declares the callback that registers them. The table files supply a declare
 * function per class, RegisterCore.cpp lists those functions in order, and register_all_kite hands
 * the list to the module code for each new script world.
 */
#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

namespace kite {
// Names are enough here; a file that defines one of these tables includes the full engine header
// itself.
class Configuration;
class Event;
class EventCustom;
class EventDispatcher;
class EventKeyboard;
class EventListener;
class EventListenerCustom;
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class EventTouch;
class Touch;
} // namespace kite

// The core module: "cc", js_kite_ names, the family's messages, proxy links.
namespace kite::bind {

// The extern gives the constant external linkage, which a namespace-scope const would otherwise
// lack, so other files can link to the definition in RegisterCore.cpp.
extern const ModulePolicy kCorePolicy;

struct CoreModule : ProxyModule {};

KITE_CLASS_DECL(CoreModule, Configuration, declareConfiguration);
KITE_CLASS_DECL(CoreModule, EventListener, declareEventListener);
KITE_CLASS_DECL(CoreModule, Event, declareEvent);
KITE_CLASS_DECL(CoreModule, EventTouch, declareEventTouch);
KITE_CLASS_DECL(CoreModule, EventKeyboard, declareEventKeyboard);
KITE_CLASS_DECL(CoreModule, EventCustom, declareEventCustom);
KITE_CLASS_DECL(CoreModule, EventDispatcher, declareEventDispatcher);
KITE_CLASS_DECL(CoreModule, Touch, declareTouch);
KITE_CLASS_DECL(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne);
KITE_CLASS_DECL(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce);
KITE_CLASS_DECL(CoreModule, EventListenerMouse, declareEventListenerMouse);
KITE_CLASS_DECL(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard);
KITE_CLASS_DECL(CoreModule, EventListenerCustom, declareEventListenerCustom);

} // namespace kite::bind

// The core module's registration callback.
void register_all_kite(JSContext* cx, JS::HandleObject global);
