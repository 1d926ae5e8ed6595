/*
 * Exposes the event dispatcher to scripts: adding listeners by scene graph or fixed priority,
 * removing, pausing and resuming them, and sending events. Several rows carry two names, a shorter
 * one for scripts followed by that of the engine method. Calls go straight to the native
 * dispatcher, and the table keeps no listener state itself.
 */
#include "bindings/modules/core/CoreModule.h"

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, EventDispatcher, declareEventDispatcher) {
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("removeAllListeners", "removeAllEventListeners", KITE_FN(&Self::removeAllEventListeners));
    c.method("addEventListenerWithSceneGraphPriority",
             KITE_FN(&Self::addEventListenerWithSceneGraphPriority));
    c.method("addCustomListener", "addCustomEventListener", KITE_FN(&Self::addCustomEventListener));
    c.method("addEventListenerWithFixedPriority", KITE_FN(&Self::addEventListenerWithFixedPriority));
    // Two of the three forms take one argument, so its kind decides: a node removes that node's
    // listeners, and a number falls through to the listener type. A second, boolean argument
    // selects the recursive form.
    c.method("removeListeners", "removeEventListenersForTarget",
             overloads([](EventDispatcher& d, Node* node) { d.removeEventListenersForTarget(node); },
                       [](EventDispatcher& d, Node* node, bool recursive) {
                           d.removeEventListenersForTarget(node, recursive);
                       },
                       [](EventDispatcher& d, int type) {
                           // The script passes a plain integer, which must be the number of an
                           // EventListener::Type value.
                           d.removeEventListenersForType(EventListener::Type(type));
                       }));
    c.method("resumeTarget", "resumeEventListenersForTarget", KITE_FN(&Self::resumeEventListenersForTarget),
             Defaults<1>{});
    c.method("setPriority", KITE_FN(&Self::setPriority));
    c.method("dispatchEvent", KITE_FN(&Self::dispatchEvent));
    c.method("pauseTarget", "pauseEventListenersForTarget", KITE_FN(&Self::pauseEventListenersForTarget),
             Defaults<1>{});
    c.method("removeCustomListeners", "removeCustomEventListeners",
             KITE_FN(&Self::removeCustomEventListeners));
    c.method("removeListener", "removeEventListener", KITE_FN(&Self::removeEventListener));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
}

} // namespace kite::bind
