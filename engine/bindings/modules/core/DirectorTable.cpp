/*
 * Binds the Director, the single object that runs scenes and frames, to scripts. They fetch it
 * with getInstance, and the remaining rows act on that object. From it they reach the scheduler,
 * action manager, event dispatcher and texture cache, whose own methods are bound in separate
 * tables. CoreModule.h merely declares the classes ahead, so the includes supply the full types
 * that the rows accept and return.
 */
#include "bindings/modules/core/CoreModule.h"

#include "base/Scheduler.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/TextureCache.h"

namespace kite::bind {

namespace {
// Reaches the Director's protected reset of its defaults.
struct DirectorAccess : Director {
    using Director::setDefaultValues;
};
} // namespace

KITE_CLASS(CoreModule, Director, declareDirector) {
    // A second Director would have its own scene stack and services, so construction is refused
    // and getInstance is the way in.
    c.refusingConstructor();
    // Scene stack and frame loop.
    c.method("runWithScene", KITE_FN(&Self::runWithScene));
    c.method("pushScene", KITE_FN(&Self::pushScene));
    c.method("replaceScene", KITE_FN(&Self::replaceScene));
    c.method("popScene", KITE_FN(&Self::popScene));
    c.method("popToRootScene", KITE_FN(&Self::popToRootScene));
    c.method("popToSceneStackLevel", KITE_FN(&Self::popToSceneStackLevel));
    c.method("getRunningScene", KITE_FN(&Self::getRunningScene));
    c.method("isSendCleanupToScene", KITE_FN(&Self::isSendCleanupToScene));
    c.method("getNotificationNode", KITE_FN(&Self::getNotificationNode));
    c.method("setNotificationNode", KITE_FN(&Self::setNotificationNode));
    c.method("drawScene", KITE_FN(&Self::drawScene));
    c.method("mainLoop", KITE_FN(&Self::mainLoop));
    c.method("startAnimation", KITE_FN(&Self::startAnimation));
    c.method("stopAnimation", KITE_FN(&Self::stopAnimation));
    c.method("setAnimationInterval", KITE_FN(&Self::setAnimationInterval));
    c.method("getAnimationInterval", KITE_FN(&Self::getAnimationInterval));
    c.method("pause", KITE_FN(&Self::pause));
    c.method("resume", KITE_FN(&Self::resume));
    c.method("isPaused", KITE_FN(&Self::isPaused));
    c.method("end", KITE_FN(&Self::end));
    c.method("init", KITE_FN(&Self::init));
    // setDefaultValues is protected in Director. The using declaration in DirectorAccess makes it
    // nameable here, and the resulting pointer is still a member of Director, so it can be called
    // on the ordinary instance. No DirectorAccess object is ever created, and the struct must stay
    // free of members of its own.
    c.method("setDefaultValues", KITE_FN(&DirectorAccess::setDefaultValues));
    c.method("purgeCachedData", KITE_FN(&Self::purgeCachedData));
    // Timing and statistics.
    c.method("getDeltaTime", KITE_FN(&Self::getDeltaTime));
    c.method("setNextDeltaTimeZero", KITE_FN(&Self::setNextDeltaTimeZero));
    c.method("isNextDeltaTimeZero", KITE_FN(&Self::isNextDeltaTimeZero));
    c.method("getFrameRate", KITE_FN(&Self::getFrameRate));
    c.method("getSecondsPerFrame", KITE_FN(&Self::getSecondsPerFrame));
    c.method("getTotalFrames", KITE_FN(&Self::getTotalFrames));
    c.method("setDisplayStats", KITE_FN(&Self::setDisplayStats));
    c.method("isDisplayStats", KITE_FN(&Self::isDisplayStats));
    // Views, sizes and coordinates.
    c.method("getOpenGLView", KITE_FN(&Self::getOpenGLView));
    // This is where a view made through GLView's creators can be handed to the Director.
    c.method("setOpenGLView", KITE_FN(&Self::setOpenGLView));
    c.method("getWinSize", KITE_FN(&Self::getWinSize));
    c.method("getWinSizeInPixels", KITE_FN(&Self::getWinSizeInPixels));
    c.method("getVisibleSize", KITE_FN(&Self::getVisibleSize));
    c.method("getVisibleOrigin", KITE_FN(&Self::getVisibleOrigin));
    c.method("getContentScaleFactor", KITE_FN(&Self::getContentScaleFactor));
    c.method("setContentScaleFactor", KITE_FN(&Self::setContentScaleFactor));
    c.method("getZEye", KITE_FN(&Self::getZEye));
    // The two conversions go in opposite directions between the coordinates of the user interface
    // and those of OpenGL, so applying one to a point that is already converted gives a wrong
    // position.
    c.method("convertToGL", KITE_FN(&Self::convertToGL));
    c.method("convertToUI", KITE_FN(&Self::convertToUI));
    c.method("setViewport", KITE_FN(&Self::setViewport));
    // Projection, GL state and matrix stacks.
    c.method("setProjection", KITE_FN(&Self::setProjection));
    c.method("setGLDefaultValues", KITE_FN(&Self::setGLDefaultValues));
    c.method("setAlphaBlending", KITE_FN(&Self::setAlphaBlending));
    c.method("setDepthTest", KITE_FN(&Self::setDepthTest));
    // Pushes and pops have to balance on the same stack. A script that leaves a matrix pushed
    // makes whatever draws next build on the wrong transform; loading replaces the top matrix,
    // while multiplying combines with it.
    c.method("pushMatrix", KITE_FN(&Self::pushMatrix));
    c.method("popMatrix", KITE_FN(&Self::popMatrix));
    c.method("loadIdentityMatrix", KITE_FN(&Self::loadIdentityMatrix));
    c.method("loadMatrix", KITE_FN(&Self::loadMatrix));
    c.method("multiplyMatrix", KITE_FN(&Self::multiplyMatrix));
    c.method("getMatrix", KITE_FN(&Self::getMatrix));
    c.method("resetMatrixStack", KITE_FN(&Self::resetMatrixStack));
    // Services.
    c.method("getScheduler", KITE_FN(&Self::getScheduler));
    // The setters swap a whole service. A script that kept the object from an earlier getter call
    // still holds the former one afterwards, so it should fetch the service again.
    c.method("setScheduler", KITE_FN(&Self::setScheduler));
    c.method("getActionManager", KITE_FN(&Self::getActionManager));
    // A manager built by a script with new can be passed here, since the ActionManager table
    // allows construction.
    c.method("setActionManager", KITE_FN(&Self::setActionManager));
    c.method("getEventDispatcher", KITE_FN(&Self::getEventDispatcher));
    c.method("setEventDispatcher", KITE_FN(&Self::setEventDispatcher));
    // The texture cache can be read but not replaced: it has no setter row, unlike the three
    // services above.
    c.method("getTextureCache", KITE_FN(&Self::getTextureCache));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
}

} // namespace kite::bind
