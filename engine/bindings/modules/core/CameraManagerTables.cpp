// Camera actions and the action manager.
#include "bindings/modules/core/CoreModule.h"

#include "actions/ActionCamera.h"
#include "core/Action.h"
#include "core/ActionManager.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ActionCamera, declareActionCamera) {
    c.parent<ActionInterval>();
    c.constructor<>();
    // setEye is overloaded in C++, so its plain address would be ambiguous; each KITE_SELECT names
    // the full signature it wants. Scripts pass either one vector or three numbers, and the
    // argument count tells the two apart.
    c.method("setEye", "setEye",
             overloads(KITE_SELECT(void(ActionCamera::*)(const Vec3&), &ActionCamera::setEye),
                       KITE_SELECT(void(ActionCamera::*)(float, float, float), &ActionCamera::setEye)));
    c.method("getEye", KITE_FN(&Self::getEye));
    c.method("setUp", KITE_FN(&Self::setUp));
    c.method("getCenter", KITE_FN(&Self::getCenter));
    c.method("setCenter", KITE_FN(&Self::setCenter));
    c.method("getUp", KITE_FN(&Self::getUp));
    c.ctor();
}

KITE_CLASS(CoreModule, OrbitCamera, declareOrbitCamera) {
    c.parent<ActionCamera>();
    c.constructor<>();
    // The method takes three float pointers, which have no script form. The row is therefore
    // declared unavailable, and the empty lambda is there to supply the argument list: it never
    // touches the camera.
    c.unavailable(
        "sphericalRadius", "sphericalRadius",
        [](const OrbitCamera&, NoScriptForm<float*>, NoScriptForm<float*>, NoScriptForm<float*>) {});
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Scripts can construct a manager of their own, apart from the one the Director hands out, and
// give it to the Director through setActionManager.
KITE_CLASS(CoreModule, ActionManager, declareActionManager) {
    c.constructor<>();
    c.method("getActionByTag", KITE_FN(&Self::getActionByTag));
    c.method("removeActionByTag", KITE_FN(&Self::removeActionByTag));
    c.method("removeAllActions", KITE_FN(&Self::removeAllActions));
    c.method("addAction", KITE_FN(&Self::addAction));
    c.method("resumeTarget", KITE_FN(&Self::resumeTarget));
    // With update bound, a script can also step a manager itself. Doing so to one that the engine
    // already updates would advance its actions twice in a frame.
    c.method("update", KITE_FN(&Self::update));
    c.method("getNumberOfRunningActionsInTarget", KITE_FN(&Self::getNumberOfRunningActionsInTarget));
    c.method("removeAllActionsFromTarget", KITE_FN(&Self::removeAllActionsFromTarget));
    c.method("resumeTargets", KITE_FN(&Self::resumeTargets));
    c.method("removeAction", KITE_FN(&Self::removeAction));
    c.method("pauseTarget", KITE_FN(&Self::pauseTarget));
    c.method("pauseAllRunningActions", KITE_FN(&Self::pauseAllRunningActions));
    c.ctor();
}

} // namespace kite::bind
