/*
 * Publishes one script function, `live`, which reads the native count of extension bridges at each
 * call, so a script can compare the count before and after an action.
 */
#include "BridgeProbe.h"

#include "ScriptHarness.h"

#include "bindings/manual/extension/ExtensionBridges.h"

namespace kite::test {

namespace {

bool bridgeProbeLive(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int32_t(script::ExtensionBridge::liveCount()));
    return true;
}

} // namespace

void registerBridgeProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("live", bridgeProbeLive, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__bridges", functions);
}

} // namespace kite::test
