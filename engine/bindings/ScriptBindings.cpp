#include "bindings/ScriptBindings.h"

#include "bindings/ListenerCreators.h"
#include "bindings/ScriptingCore.h"
#include "bindings/auto/core/CoreModule.h"
#include "bindings/network/NetworkBindings.h"

namespace kite::script {

void addAllRegisterCallbacks(ScriptingCore* core) {
    // After the host's default classes, which are always registered first.
    core->addRegisterCallback(register_all_kite);
    // The listener creators go on the classes registered above.
    core->addRegisterCallback(registerListenerCreators);
    // The global network classes.
    core->addRegisterCallback(register_all_XMLHttpRequest);
    core->addRegisterCallback(register_all_websocket);
    core->addRegisterCallback(register_all_socketio);
}

} // namespace kite::script
