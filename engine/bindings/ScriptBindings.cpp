#include "bindings/ScriptBindings.h"

#include "bindings/ScriptingCore.h"

namespace kite::script {

void addAllRegisterCallbacks(ScriptingCore* core) {
    // Only the host's default classes exist so far; they are always registered first.
    (void)core;
}

} // namespace kite::script
