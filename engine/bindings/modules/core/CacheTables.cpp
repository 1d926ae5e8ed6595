// The shader program cache (scripts call it ShaderCache) and the animation cache: the shared
// caches through getInstance, separate empty ones through new.
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

namespace kite::bind {

// Where a row has two names, the first is what scripts call and the second is the native method.
// Scripts say shader or program where C++ says GLProgram, so search for both when tracing a call.
KITE_CLASS(CoreModule, GLProgramCache, declareGLProgramCache) {
    c.name("ShaderCache");
    c.constructor<>();
    c.method("reloadDefaultShaders", "reloadDefaultGLPrograms", KITE_FN(&Self::reloadDefaultGLPrograms));
    c.method("addProgram", "addGLProgram", KITE_FN(&Self::addGLProgram));
    c.method("getProgram", "getGLProgram", KITE_FN(&Self::getGLProgram));
    // A cache made with new starts empty, so a script has to call this on it before it can expect
    // to find the default programs there.
    c.method("loadDefaultShaders", "loadDefaultGLPrograms", KITE_FN(&Self::loadDefaultGLPrograms));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
}

KITE_CLASS(CoreModule, AnimationCache, declareAnimationCache) {
    c.constructor<>();
    c.method("getAnimation", KITE_FN(&Self::getAnimation));
    c.method("addAnimation", KITE_FN(&Self::addAnimation));
    c.method("init", KITE_FN(&Self::init));
    c.method("addAnimationsWithDictionary", KITE_FN(&Self::addAnimationsWithDictionary));
    c.method("removeAnimation", KITE_FN(&Self::removeAnimation));
    // The short script name stands for the file form; a dictionary already in memory goes through
    // addAnimationsWithDictionary.
    c.method("addAnimations", "addAnimationsWithFile", KITE_FN(&Self::addAnimationsWithFile));
    // The two static rows concern the shared cache. A cache made with new is a different object,
    // and animations added to one are not found in the other.
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
}

} // namespace kite::bind
