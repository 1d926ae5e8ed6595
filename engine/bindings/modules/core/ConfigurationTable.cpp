/*
 * Gives scripts the engine's configuration: what the graphics hardware supports, its limits, and
 * values that can be set, read back or loaded from a file. The rows bind the native members
 * directly, with no adapting code between. Scripts reach the object through getInstance, since
 * constructing one is refused.
 */
#include "bindings/modules/core/CoreModule.h"

#include "base/Configuration.h"

namespace kite::bind {

KITE_CLASS(CoreModule, Configuration, declareConfiguration) {
    c.refusingConstructor();
    c.method("checkForGLExtension", KITE_FN(&Self::checkForGLExtension));
    c.method("setValue", KITE_FN(&Self::setValue));
    c.method("supportsS3TC", KITE_FN(&Self::supportsS3TC));
    c.method("supportsPVRTC", KITE_FN(&Self::supportsPVRTC));
    c.method("supportsShareableVAO", KITE_FN(&Self::supportsShareableVAO));
    // Scripts call this dumpInfo, but it is bound to getInfo, so it hands back the native result.
    c.method("dumpInfo", "getInfo", KITE_FN(&Self::getInfo));
    c.method("init", KITE_FN(&Self::init));
    c.method("getMaxTextureUnits", KITE_FN(&Self::getMaxTextureUnits));
    c.method("supportsNPOT", KITE_FN(&Self::supportsNPOT));
    c.method("getMaxModelviewStackDepth", KITE_FN(&Self::getMaxModelviewStackDepth));
    c.method("supportsDiscardFramebuffer", KITE_FN(&Self::supportsDiscardFramebuffer));
    c.method("supportsATITC", KITE_FN(&Self::supportsATITC));
    c.method("gatherGPUInfo", KITE_FN(&Self::gatherGPUInfo));
    c.method("supportsETC", KITE_FN(&Self::supportsETC));
    c.method("loadConfigFile", KITE_FN(&Self::loadConfigFile));
    // Defaults makes the last argument optional, so a script may ask for a key alone.
    c.method("getValue", "getValue", KITE_FN(&Self::getValue), Defaults<1>{});
    c.method("getMaxTextureSize", KITE_FN(&Self::getMaxTextureSize));
    c.method("supportsBGRA8888", KITE_FN(&Self::supportsBGRA8888));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
}

} // namespace kite::bind
