/*
 * Installs the cp classes, then its functions, then the physics nodes, stopping at the first cp
 * step that fails, and frees what the bindings hold at teardown.
 */
#include "bindings/chipmunk/RegisterChipmunk.h"

#include "bindings/ScriptingCore.h"
#include "bindings/chipmunk/CpMembership.h"
#include "bindings/chipmunk/CpModule.h"

namespace {

void endOfWorld() {
    kite::cpbind::freeAll();
    kite::cpbind::forgetBroughtBodies();
}

} // namespace

void register_all_chipmunk(JSContext* cx, JS::HandleObject global) {
    using namespace kite;
    // A function-local static is initialised once, so registering again does not add a second
    // hook.
    static const bool hooked = (ScriptingCore::addTeardownHook(endOfWorld), true);
    (void)hooked;
    JS::RootedObject ns(cx, bind::namespaceObject(cx, global, cpbind::kClassesPolicy));
    if (!ns) return;
    bind::ModuleContext classes{cx, global, ns, &cpbind::kClassesPolicy};
    if (!cpbind::registerClasses(classes)) return;
    bind::ModuleContext functions{cx, global, ns, &cpbind::kFunctionsPolicy};
    if (!cpbind::defineFunctions(functions)) return;
    if (!cpbind::defineHandWrittenFunctions(cx, ns)) return;
    cpbind::registerPhysicsNodes(cx, global);
}
