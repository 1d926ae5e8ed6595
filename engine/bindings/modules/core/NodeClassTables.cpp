// Class entries of the nodes, textures, programs, components and services that the hand-written
// layer extends: name, parent and constructor kind; their methods come with their own tables.
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/manual/NodeFunctions.h"
#include "bindings/manual/ScheduleBindings.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/text/Label.h"
#include "base/Scheduler.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

// Node names no parent, so it is the root of the script classes that derive from it, such as
// Layer, Scene, MenuItem and NodeRGBA.
KITE_CLASS(CoreModule, Node, declareNode) {
    c.constructor<>();
    // Adds the long list of typed rows to this same class entry. It runs before the shared rows,
    // and init is named in both places, so moving it below them would change the order in which
    // the two init rows are declared.
    declareNodeMethods(c);
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
    c.shared("onEnter", js_kite_Node_onEnter, 0);
    c.shared("onExit", js_kite_Node_onExit, 0);
    c.shared("onEnterTransitionDidFinish", js_kite_Node_onEnterTransitionDidFinish, 0);
    c.shared("onExitTransitionDidStart", js_kite_Node_onExitTransitionDidStart, 0);
    c.shared("init", js_kite_Node_init, 0);
    c.shared("schedule", js_CCNode_schedule, 1);
    c.shared("scheduleOnce", js_CCNode_scheduleOnce, 1);
    c.shared("scheduleUpdateWithPriority", js_kite_CCNode_scheduleUpdateWithPriority, 1);
    c.shared("unscheduleUpdate", js_kite_CCNode_unscheduleUpdate, 0);
    c.shared("scheduleUpdate", js_kite_CCNode_scheduleUpdate, 0);
    c.shared("unschedule", js_CCNode_unschedule, 1);
    c.shared("unscheduleAllCallbacks", js_kite_CCNode_unscheduleAllCallbacks, 0);
    // These four setters have hand-written natives and no row in declareNodeMethods. The matching
    // getters, and the single-axis setPositionX and setPositionY, are declared there.
    c.shared("setPosition", js_kite_CCNode_setPosition, 1);
    c.shared("setContentSize", js_kite_CCNode_setContentSize, 1);
    c.shared("setAnchorPoint", js_kite_CCNode_setAnchorPoint, 1);
    c.shared("setColor", js_kite_CCNode_setColor, 1);
}

KITE_CLASS(CoreModule, Texture2D, declareTexture2D) {
    c.constructor<>();
    declareTexture2DMethods(c);
    c.shared("setTexParameters", js_kite_CCTexture2D_setTexParameters, 4);
}

// Scripts see a label as a kind of SpriteBatchNode, so the rows of that class are available on it
// besides the label's own.
KITE_CLASS(CoreModule, Label, declareLabel) {
    c.parent<SpriteBatchNode>();
    c.constructor<>();
    declareLabelMethods(c);
    c.shared("createWithTTF", js_kite_Label_createWithTTF, 4);
    c.shared("setTTFConfig", js_kite_Label_setTTFConfig, 1);
}

} // namespace kite::bind
