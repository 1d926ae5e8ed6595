#include "bindings/ScriptBindings.h"

#include "bindings/ListenerCreators.h"
#include "bindings/ScriptingCore.h"
#include "bindings/auto/core/CoreModule.h"

namespace kite::script {

void addAllRegisterCallbacks(ScriptingCore* core) {
    // After the host's default classes, which are always registered first.
    core->addRegisterCallback(register_all_kite);
    // The listener creators go on the classes registered above.
    core->addRegisterCallback(registerListenerCreators);
}

} // namespace kite::script
