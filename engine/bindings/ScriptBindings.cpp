#include "bindings/ScriptBindings.h"

#include "bindings/ScriptingCore.h"
#include "bindings/auto/core/CoreModule.h"
#include "bindings/manual/ManualRegistration.h"

namespace kite::script {

void addAllRegisterCallbacks(ScriptingCore* core) {
    // After the host's default classes, which are always registered first.
    core->addRegisterCallback(register_all_kite);
    // The hand-written extensions go on the classes registered above.
    core->addRegisterCallback(register_all_kite_manual);
}

} // namespace kite::script
