// The hand-written core extensions, in definition order.
#include "bindings/manual/ManualRegistration.h"

#include "bindings/ErrorReporting.h"
#include "bindings/ListenerCreators.h"
#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ActionWrapping.h"
#include "bindings/manual/CallFuncBindings.h"
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/manual/NodeFunctions.h"
#include "bindings/manual/PlistParser.h"
#include "bindings/manual/PointMath.h"
#include "bindings/manual/ScheduleBindings.h"
#include "bindings/manual/ScheduleWrapper.h"
#include "bindings/manual/SplineCreators.h"
#include "bindings/manual/TouchDelegate.h"
#include "bindings/manual/VariadicCreators.h"
#include "bindings/table/ClassBuilder.h"

#include "2d/layers/Layer.h"
#include "2d/nodes/DrawNode.h"
#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Animation.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/text/Label.h"
#include "2d/tilemaps/TMXLayer.h"
#include "actions/BezierActions.h"
#include "actions/CallFunc.h"
#include "actions/CardinalSpline.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "base/EventListener.h"
#include "base/EventTouch.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "core/Action.h"
#include "core/Component.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

#include <string>
#include <vector>

namespace kite::script {

namespace {

// Gives the owner key of a Prototype row: the type name of T, which targetOf passes to
// bind::prototypeOf. The spelling of typeid names differs between compilers, so take the key from
// this helper and do not write it as a literal. ClassObject rows carry a script name such as
// "Menu" instead, because their owner is pasted into script text; the two kinds of owner are not
// interchangeable.
template <class T>
const char* type() {
    return typeid(T).name();
}

using K = ManualTarget;

// The table that drives the registration. A row holds the kind of target, the owner, the property
// name, the native, the function's length and the property attributes. Rows are applied from top
// to bottom, and the order counts in two places: the first row makes sure the cc object exists
// before later rows look inside it, and the row for PlistParser's getInstance comes before the
// ParserObject row, whose target is found by calling it.
const std::vector<ManualRow>& rows() {
    // Built on the first call and kept until the program ends. The first row has no name, so it
    // defines nothing; its use is that looking up its target creates cc when it is undefined. The
    // length column is what the function's length property shows and does not limit calls:
    // createWithTTF states 4 yet accepts 2 to 4 arguments, and getProgram states 1 yet accepts
    // none.
    static const std::vector<ManualRow> table = {
        {K::Namespace, nullptr, nullptr, nullptr, 0, 0},
        {K::Prototype, type<Label>(), "createWithTTF", js_kite_Label_createWithTTF, 4, kPrototypeFunction},
        {K::Prototype, type<Label>(), "setTTFConfig", js_kite_Label_setTTFConfig, 1, kPrototypeFunction},
        {K::Prototype, type<NodeGrid>(), "setGrid", js_kite_NodeGrid_setGrid, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<EventListener>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<EventListener>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<Touch>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Touch>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<EventTouch>(), "getTouches", js_kite_EventTouch_getTouches, 0,
         kPrototypeFunction},
        {K::Prototype, type<EventTouch>(), "setTouches", js_kite_EventTouch_setTouches, 0,
         kPrototypeFunction},
        {K::Prototype, type<GLProgram>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<GLProgram>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "onEnter", js_kite_Node_onEnter, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "onExit", js_kite_Node_onExit, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "onEnterTransitionDidFinish", js_kite_Node_onEnterTransitionDidFinish, 0,
         kPrototypeFunction},
        {K::Prototype, type<Node>(), "onExitTransitionDidStart", js_kite_Node_onExitTransitionDidStart, 0,
         kPrototypeFunction},
        {K::Prototype, type<Node>(), "init", js_kite_Node_init, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "schedule", js_CCNode_schedule, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "scheduleOnce", js_CCNode_scheduleOnce, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "scheduleUpdateWithPriority", js_kite_CCNode_scheduleUpdateWithPriority,
         1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "unscheduleUpdate", js_kite_CCNode_unscheduleUpdate, 0,
         kPrototypeFunction},
        {K::Prototype, type<Node>(), "scheduleUpdate", js_kite_CCNode_scheduleUpdate, 0, kPrototypeFunction},
        {K::Prototype, type<Node>(), "unschedule", js_CCNode_unschedule, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "unscheduleAllCallbacks", js_kite_CCNode_unscheduleAllCallbacks, 0,
         kPrototypeFunction},
        {K::Prototype, type<Node>(), "setPosition", js_kite_CCNode_setPosition, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "setContentSize", js_kite_CCNode_setContentSize, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "setAnchorPoint", js_kite_CCNode_setAnchorPoint, 1, kPrototypeFunction},
        {K::Prototype, type<Node>(), "setColor", js_kite_CCNode_setColor, 1, kPrototypeFunction},
        {K::Prototype, type<Component>(), "onEnter", js_kite_Component_onEnter, 0, kPrototypeFunction},
        {K::Prototype, type<Component>(), "onExit", js_kite_Component_onExit, 0, kPrototypeFunction},
        {K::Prototype, type<GLProgram>(), "setUniformLocationF32",
         js_kite_CCGLProgram_setUniformLocationWith4f, 1, kPrototypeFunction},
        {K::Prototype, type<GLProgram>(), "getProgram", js_kite_CCGLProgram_getProgram, 1,
         kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "resumeTarget", js_kite_CCScheduler_resumeTarget, 1,
         kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "pauseTarget", js_kite_CCScheduler_pauseTarget, 1,
         kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "scheduleUpdateForTarget", js_CCScheduler_scheduleUpdateForTarget,
         1, kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "unscheduleUpdateForTarget",
         js_CCScheduler_unscheduleUpdateForTarget, 1, kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "scheduleCallbackForTarget", js_CCScheduler_schedule, 1,
         kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "unscheduleCallbackForTarget",
         js_CCScheduler_unscheduleCallbackForTarget, 1, kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "unscheduleAllCallbacksForTarget",
         js_CCScheduler_unscheduleAllCallbacksForTarget, 1, kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "unscheduleAllCallbacks", js_kite_CCScheduler_unscheduleAll, 1,
         kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "unscheduleAllCallbacksWithMinPriority",
         js_kite_CCScheduler_unscheduleAllCallbacksWithMinPriority, 1, kPrototypeFunction},
        {K::Prototype, type<Scheduler>(), "isTargetPaused", js_kite_CCScheduler_isTargetPaused, 1,
         kPrototypeFunction},
        {K::Prototype, type<TMXLayer>(), "getTileFlagsAt", js_kite_CCTMXLayer_getTileFlagsAt, 1,
         kPrototypeFunction},
        {K::Prototype, type<DrawNode>(), "drawPoly", js_kite_CCDrawNode_drawPolygon, 4, kPrototypeFunction},
        {K::Prototype, type<Texture2D>(), "setTexParameters", js_kite_CCTexture2D_setTexParameters, 4,
         kPrototypeFunction},
        {K::Prototype, type<Menu>(), "alignItemsInRows", js_kite_CCMenu_alignItemsInRows, 1,
         kPrototypeFunction},
        {K::Prototype, type<Menu>(), "alignItemsInColumns", js_kite_CCMenu_alignItemsInColumns, 1,
         kPrototypeFunction},
        {K::Prototype, type<Layer>(), "init", js_kite_CCLayer_init, 0, kPrototypeFunction},
        {K::Prototype, type<FileUtilsObject>(), "setSearchResolutionsOrder",
         js_kite_CCFileUtils_setSearchResolutionsOrder, 1, kHiddenFunction},
        {K::Prototype, type<FileUtilsObject>(), "setSearchPaths", js_kite_CCFileUtils_setSearchPaths, 1,
         kHiddenFunction},
        {K::Prototype, type<FileUtilsObject>(), "getSearchPaths", js_kite_CCFileUtils_getSearchPaths, 0,
         kHiddenFunction},
        {K::Prototype, type<FileUtilsObject>(), "getSearchResolutionsOrder",
         js_kite_CCFileUtils_getSearchResolutionsOrder, 0, kHiddenFunction},
        {K::Prototype, type<FileUtilsObject>(), "createDictionaryWithContentsOfFile",
         js_kite_FileUtils_createDictionaryWithContentsOfFile, 1, kPrototypeFunction},
        {K::Prototype, type<FileUtilsObject>(), "getByteArrayFromFile",
         js_kite_CCFileUtils_getByteArrayFromFile, 1, kPrototypeFunction},
        {K::ClassObject, "EventListenerTouchOneByOne", "create", js_EventListenerTouchOneByOne_create, 0,
         kFixedFunction},
        {K::ClassObject, "EventListenerTouchAllAtOnce", "create", js_EventListenerTouchAllAtOnce_create, 0,
         kFixedFunction},
        {K::ClassObject, "EventListenerMouse", "create", js_EventListenerMouse_create, 0, kFixedFunction},
        {K::ClassObject, "EventListenerKeyboard", "create", js_EventListenerKeyboard_create, 0,
         kFixedFunction},
        {K::ClassObject, "BezierBy", "create", manual::js_BezierActions_create<BezierBy>, 2, kFixedFunction},
        {K::Prototype, type<BezierBy>(), "initWithDuration",
         manual::js_BezierActions_initWithDuration<BezierBy>, 2, kPrototypeFunction},
        {K::ClassObject, "BezierTo", "create", manual::js_BezierActions_create<BezierTo>, 2, kFixedFunction},
        {K::Prototype, type<BezierTo>(), "initWithDuration",
         manual::js_BezierActions_initWithDuration<BezierTo>, 2, kPrototypeFunction},
        {K::ClassObject, "CardinalSplineBy", "create",
         manual::js_CardinalSplineActions_create<CardinalSplineBy>, 2, kFixedFunction},
        {K::ClassObject, "CardinalSplineTo", "create",
         manual::js_CardinalSplineActions_create<CardinalSplineTo>, 2, kFixedFunction},
        {K::Prototype, type<CardinalSplineTo>(), "initWithDuration",
         js_kite_CardinalSplineTo_initWithDuration, 3, kPrototypeFunction},
        {K::ClassObject, "CatmullRomBy", "create", manual::js_CatmullRomActions_create<CatmullRomBy>, 2,
         kFixedFunction},
        {K::Prototype, type<CatmullRomBy>(), "initWithDuration", js_CatmullRomActions_initWithDuration, 2,
         kPrototypeFunction},
        {K::ClassObject, "CatmullRomTo", "create", manual::js_CatmullRomActions_create<CatmullRomTo>, 2,
         kFixedFunction},
        {K::Prototype, type<CatmullRomTo>(), "initWithDuration", js_CatmullRomActions_initWithDuration, 2,
         kPrototypeFunction},
        {K::Prototype, type<Sprite>(), "textureLoaded", js_kite_Sprite_textureLoaded, 0, kPrototypeFunction},
        {K::Prototype, type<SpriteBatchNode>(), "getDescendants", js_kite_SpriteBatchNode_getDescendants, 0,
         kPrototypeFunction},
        {K::Prototype, type<Action>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Action>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<Animation>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Animation>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<SpriteFrame>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<SpriteFrame>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<MenuItem>(), "setCallback", js_kite_setCallback, 2, kPrototypeFunction},
        {K::Prototype, type<TMXLayer>(), "getTiles", js_kite_CCTMXLayer_getTiles, 0, kPrototypeFunction},
        {K::Prototype, type<ActionInterval>(), "repeat", js_kite_ActionInterval_repeat, 1,
         kPrototypeFunction},
        {K::Prototype, type<ActionInterval>(), "repeatForever", js_kite_ActionInterval_repeatForever, 0,
         kPrototypeFunction},
        {K::Prototype, type<ActionInterval>(), "_speed", js_kite_ActionInterval_speed, 1, kPrototypeFunction},
        {K::Prototype, type<ActionInterval>(), "easing", js_kite_ActionInterval_easing, 0,
         kPrototypeFunction},
        {K::ClassObject, "Menu", "_create", js_kite_Menu_create, 0, kFixedFunction},
        {K::ClassObject, "MenuItem", "create", js_kite_MenuItem_create, 1, kFixedFunction},
        {K::ClassObject, "MenuItemSprite", "create", js_kite_MenuItemSprite_create, 1, kFixedFunction},
        {K::ClassObject, "MenuItemLabel", "create", js_kite_MenuItemLabel_create, 1, kFixedFunction},
        {K::ClassObject, "MenuItemAtlasFont", "create", js_kite_CCMenuItemAtlasFont_create, 1,
         kFixedFunction},
        {K::ClassObject, "MenuItemFont", "create", js_kite_MenuItemFont_create, 1, kFixedFunction},
        {K::ClassObject, "MenuItemToggle", "_create", js_kite_MenuItemToggle_create, 1, kFixedFunction},
        {K::ClassObject, "Sequence", "create", js_kite_CCSequence_create, 0, kFixedFunction},
        {K::ClassObject, "Spawn", "create", js_kite_CCSpawn_create, 0, kFixedFunction},
        {K::Prototype, type<Scene>(), "init", js_kite_CCScene_init, 0, kPrototypeFunction},
        {K::ClassObject, "LayerMultiplex", "create", js_kite_LayerMultiplex_create, 0, kFixedFunction},
        {K::Namespace, nullptr, "registerTargetedDelegate", js_kite_registerTargetedDelegate, 1,
         kFixedFunction},
        {K::Namespace, nullptr, "registerStandardDelegate", js_kite_registerStandardDelegate, 1,
         kFixedFunction},
        {K::Namespace, nullptr, "unregisterTouchDelegate", js_kite_unregisterTouchDelegate, 1,
         kFixedFunction},
        {K::ClassObject, "CallFunc", "create", js_callFunc, 1, kFixedFunction},
        {K::Prototype, type<CallFuncN>(), "initWithFunction", js_kite_CallFunc_initWithFunction, 1,
         kPrototypeFunction},
        {K::ClassObject, "PlistParser", "getInstance", js_PlistParser_getInstance, 0, kFixedFunction},
        {K::ParserObject, nullptr, "parse", js_PlistParser_parse, 1, kFixedFunction},
        {K::ClassObject, "GLProgram", "create", js_kite_GLProgram_create, 1, kFixedFunction},
        {K::ClassObject, "GLProgram", "createWithString", js_kite_GLProgram_createWithString, 1,
         kFixedFunction},
        {K::Global, nullptr, "garbageCollect", ScriptingCore::forceGC, 1, kFixedFunction},
        {K::Namespace, nullptr, "glEnableVertexAttribs", js_kite_ccGLEnableVertexAttribs, 1, kFixedFunction},
        {K::Namespace, nullptr, "pAdd", js_kite_ccpAdd, 1, kFixedFunction},
        {K::Namespace, nullptr, "pDistanceSQ", js_kite_ccpDistanceSQ, 1, kFixedFunction},
        {K::Namespace, nullptr, "pDistance", js_kite_ccpDistance, 1, kFixedFunction},
        {K::Namespace, nullptr, "pSub", js_kite_ccpSub, 0, kFixedFunction},
        {K::Namespace, nullptr, "pNeg", js_kite_ccpNeg, 0, kFixedFunction},
        {K::Namespace, nullptr, "pMult", js_kite_ccpMult, 0, kFixedFunction},
        {K::Namespace, nullptr, "pMidpoint", js_kite_ccpMidpoint, 0, kFixedFunction},
        {K::Namespace, nullptr, "pDot", js_kite_ccpDot, 0, kFixedFunction},
        {K::Namespace, nullptr, "pCross", js_kite_ccpCross, 0, kFixedFunction},
        {K::Namespace, nullptr, "pPerp", js_kite_ccpPerp, 0, kFixedFunction},
        {K::Namespace, nullptr, "pRPerp", js_kite_ccpRPerp, 0, kFixedFunction},
        {K::Namespace, nullptr, "pProject", js_kite_ccpProject, 0, kFixedFunction},
        {K::Namespace, nullptr, "pRotate", js_kite_ccpRotate, 0, kFixedFunction},
        {K::Namespace, nullptr, "pNormalize", js_kite_ccpNormalize, 0, kFixedFunction},
        {K::Namespace, nullptr, "pClamp", js_kite_ccpClamp, 2, kFixedFunction},
        {K::Namespace, nullptr, "pLengthSQ", js_kite_ccpLengthSQ, 1, kFixedFunction},
        {K::Namespace, nullptr, "pLength", js_kite_ccpLength, 1, kFixedFunction},
        {K::Console, nullptr, "log", js_console_log, 1, kFixedFunction},
    };
    // The vector is const and static, so the reference and the addresses of its rows stay valid
    // between calls.
    return table;
}

// Runs a piece of script and gives its result when that is an object. Undefined, null and
// primitive results give null, which the registration loop treats as a missing target.
JSObject* evaluateObject(JSContext* cx, JS::HandleObject global, const std::string& text) {
    JS::RootedValue value(cx, js_evaluate_string(cx, global, text.c_str()));
    // The returned pointer is no longer rooted once value goes out of scope. The caller has to
    // root it before anything that can trigger a collection, as the registration loop does.
    return value.isObject() ? &value.toObject() : nullptr;
}

// The row's target object; null when it does not exist (nothing is defined then).
JSObject* targetOf(JSContext* cx, JS::HandleObject global, const ManualRow& row) {
    // The Namespace and Console kinds create their object when the global has none. Prototype and
    // ClassObject only look up something that must already exist, so the classes have to be
    // registered before this table is applied. There is no default case: a kind added to the enum
    // without a case here ends at the final return and its rows define nothing.
    switch (row.target) {
    case ManualTarget::Namespace:
        return js_namespace_object(cx, global, "cc");
    case ManualTarget::Console:
        return js_namespace_object(cx, global, "console");
    case ManualTarget::Prototype:
        // The owner is a name from type<T>(), and the function lands on the prototype, where
        // instances of the class find it.
        return bind::prototypeOf(row.owner);
    case ManualTarget::ClassObject:
        // The owner "Menu" gives the text "(function () { return cc.Menu; })()". It is inserted as
        // code, so it must be a valid property name. A class that cc does not have evaluates to
        // undefined and so to null, and the row is skipped.
        return evaluateObject(cx, global, std::string("(function () { return cc.") + row.owner + "; })()");
    case ManualTarget::Global:
        // A function that is not in strict mode and is called without a receiver sees the global
        // object as this, so the text yields the global itself.
        return evaluateObject(cx, global, "(function () { return this; })()");
    case ManualTarget::ParserObject:
        // Calls the getInstance function that the row before has just defined, so parse is put on
        // the object it returns and not on a prototype. Moving this row ahead of that one would
        // leave no function to call.
        return evaluateObject(cx, global, "(function () { return cc.PlistParser.getInstance(); })()");
    }
    return nullptr;
}

} // namespace

// Exposes the same static table the registration uses. The count and the pointer come from one
// vector and belong together; the caller must not free the rows.
const ManualRow* manualRows(size_t* count) {
    *count = rows().size();
    return rows().data();
}

// Finds the global's object of that name or creates it. Null means failure, with an exception
// pending when a property access or an allocation raised one. The result is a raw pointer, so
// callers root it at once.
JSObject* js_namespace_object(JSContext* cx, JS::HandleObject global, const char* name) {
    JS::RootedValue value(cx);
    // A false return is a look-up that threw, for example in a getter. A name the global does not
    // have succeeds and gives undefined.
    if (!JS_GetProperty(cx, global, name, &value)) return nullptr;
    // Undefined alone counts as missing. A property that holds null is left as it is and is not
    // replaced by a new object.
    if (value.isUndefined()) {
        JS::RootedObject made(cx, JS_NewPlainObject(cx));
        if (!made) return nullptr;
        value.setObject(*made);
        // Storing the object on the global keeps it alive after this function returns and lets the
        // next call find the same one. With "cc", the first call creates the object and later ones
        // take the path below.
        if (!JS_SetProperty(cx, global, name, value)) return nullptr;
        return made;
    }
    JS::RootedObject object(cx);
    // An object comes back unchanged. A null value gives a null object without an error, and a
    // primitive such as a number is wrapped in a new object that is not stored back on the global.
    if (!JS_ValueToObject(cx, value, &object)) return nullptr;
    return object;
}

} // namespace kite::script

// Applies the table to a global object. Each row goes through the same steps: find the target,
// reuse or make the function, define it under the row's name. A row that fails is reported and
// passed over, so one missing class does not keep the rest from being defined, and the caller gets
// no result that tells of it. The classes named in the table must already be registered for this
// global.
void register_all_kite_manual(JSContext* cx, JS::HandleObject global) {
    using namespace kite::script;
    // Enters the global's realm until the function returns, so that the plain objects and
    // functions made below belong to it.
    JSAutoRealm realm(cx, global);
    // Comes ahead of the rows, so the store is installed before the schedule functions become
    // reachable from scripts.
    installScheduleWrapperStore();
    // Each of these six calls pairs an event with the native that the table defines under the same
    // event's name. If a row of the table gets another native for one of these events, the pairing
    // here has to change with it.
    setEventTwin(EventTwin::NodeOnEnter, js_kite_Node_onEnter);
    setEventTwin(EventTwin::NodeOnExit, js_kite_Node_onExit);
    setEventTwin(EventTwin::NodeOnEnterTransitionDidFinish, js_kite_Node_onEnterTransitionDidFinish);
    setEventTwin(EventTwin::NodeOnExitTransitionDidStart, js_kite_Node_onExitTransitionDidStart);
    setEventTwin(EventTwin::ComponentOnEnter, js_kite_Component_onEnter);
    setEventTwin(EventTwin::ComponentOnExit, js_kite_Component_onExit);
    // One function object per native and name: retain is the same function on every prototype.
    std::vector<std::pair<JSNative, std::string>> keys;
    // Runs parallel to keys: functions[i] is the function made for keys[i]. It is a rooted vector
    // because a collection can run while later functions are created, and an ordinary vector of
    // values would not keep the earlier ones alive or follow them when they move.
    JS::RootedValueVector functions(cx);
    for (const ManualRow& row : rows()) {
        // The target is looked up before the name is tested, because for the nameless first row
        // the look-up is the whole purpose. It is rooted since creating a function below can
        // trigger a collection.
        JS::RootedObject target(cx, targetOf(cx, global, row));
        if (!target) {
            // Clears the way for the next row: an exception left pending here would still be set
            // while the following rows call into the script engine.
            reportPendingException(cx);
            continue;
        }
        // Only after the target was found or created; a row without a name has no native to
        // define.
        if (!row.name) continue;
        JS::RootedValue function(cx);
        // Both the native and the name must match. retain on Node and on EventListener agree in
        // both, so the second row reuses the first one's function. onEnter on Node and on
        // Component have one name but different natives, so they get separate functions. The loop
        // ends at the first match because function is then no longer undefined.
        for (size_t i = 0; i < keys.size() && function.isUndefined(); ++i)
            if (keys[i].first == row.native && keys[i].second == row.name) function = functions[i];
        if (function.isUndefined()) {
            // The length is taken from the first row with this native and name, and a later row
            // that reuses the function has its own length ignored. Rows that share a pair should
            // therefore state the same length, as the retain rows do with 0. The attributes, in
            // contrast, are applied row by row.
            JSFunction* made = JS_NewFunction(cx, row.native, row.length, 0, row.name);
            // made is tested first, so a failed creation never reaches JS_GetFunctionObject. On
            // either failure the row is left before a key is added.
            if (!made || !functions.append(JS::ObjectValue(*JS_GetFunctionObject(made)))) {
                reportPendingException(cx);
                continue;
            }
            // Added only after the append succeeded, which keeps both lists the same length. A key
            // without its function would shift the later indexes, and a row would then receive
            // another row's function.
            keys.emplace_back(row.native, row.name);
            function = functions.back();
        }
        // Defines the property directly on the target, so a setter of the same name is not run. A
        // failure, such as an existing property that may not be redefined, is reported and the
        // loop goes on with the next row.
        if (!JS_DefineProperty(cx, target, row.name, function, row.attributes)) reportPendingException(cx);
    }
}
