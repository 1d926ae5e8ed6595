#include "bindings/auto/core/CoreModule.h"

#include "base/Configuration.h"
#include "base/EventCustom.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/EventDispatcher.h"

namespace kite::bind {

const ModulePolicy kCorePolicy = {"cc",
                                  NamespaceRule::Reuse,
                                  "js_kite_",
                                  "frameworks/js-bindings/bindings/auto/jsb_kite_auto",
                                  MessageStyle::Family,
                                  LinkKind::Proxy,
                                  ""};

namespace {

// Parents first.
const ClassRegistration kCoreClasses[] = {
    KITE_REGISTER(CoreModule, EventListener, declareEventListener),
    KITE_REGISTER(CoreModule, Event, declareEvent),
    KITE_REGISTER(CoreModule, Configuration, declareConfiguration),
    KITE_REGISTER(CoreModule, EventKeyboard, declareEventKeyboard),
    KITE_REGISTER(CoreModule, Touch, declareTouch),
    KITE_REGISTER(CoreModule, EventTouch, declareEventTouch),
    KITE_REGISTER(CoreModule, EventDispatcher, declareEventDispatcher),
    KITE_REGISTER(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne),
    KITE_REGISTER(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce),
    KITE_REGISTER(CoreModule, EventListenerMouse, declareEventListenerMouse),
    KITE_REGISTER(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard),
    KITE_REGISTER(CoreModule, EventListenerCustom, declareEventListenerCustom),
    KITE_REGISTER(CoreModule, EventCustom, declareEventCustom),
};

} // namespace

} // namespace kite::bind

void register_all_kite(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kCorePolicy, kite::bind::kCoreClasses,
                               std::size(kite::bind::kCoreClasses));
}
