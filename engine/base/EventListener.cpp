/*
 * Puts a listener into its common starting state, which each concrete kind's init builds on before
 * the dispatcher registers it.
 */
#include "base/EventListener.h"

namespace kite {

const std::string kGameControllerListenerID = "__cc_controller";

bool EventListener::init(Type type, const ListenerID& listenerID,
                         const std::function<void(Event*)>& callback) {
    _eventCallback = callback;
    _type = type;
    _listenerID = listenerID;
    _registered = false;
    _paused = true;
    _enabled = true;
    return true;
}

} // namespace kite
