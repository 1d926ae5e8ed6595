// The hand-written core extensions, in definition order. Rows of a family whose natives are not
// built yet stand as comments at their place.
#include "bindings/manual/ManualRegistration.h"

#include "bindings/ErrorReporting.h"
#include "bindings/ListenerCreators.h"
#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/CallFuncBindings.h"
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/manual/ScheduleBindings.h"
#include "bindings/manual/ScheduleWrapper.h"
#include "bindings/manual/TouchDelegate.h"
#include "bindings/table/ClassBuilder.h"

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"
#include "actions/CallFunc.h"
#include "actions/MenuItem.h"
#include "base/EventListener.h"
#include "base/EventTouch.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "core/Action.h"
#include "core/Component.h"
#include "core/Node.h"
#include "renderer/GLProgram.h"

#include <string>
#include <vector>

namespace kite::script {

namespace {

template <class T>
const char* type() {
    return typeid(T).name();
}

using K = ManualTarget;

const std::vector<ManualRow>& rows() {
    static const std::vector<ManualRow> table = {
        {K::Namespace, nullptr, nullptr, nullptr, 0, 0},
        // Label: createWithTTF (4), setTTFConfig (1): hand-written node functions.
        // NodeGrid: setGrid (1): hand-written node functions.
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
        // Node: setPosition (1), setContentSize (1), setAnchorPoint (1), setColor (1): hand-written
        // node functions.
        {K::Prototype, type<Component>(), "onEnter", js_kite_Component_onEnter, 0, kPrototypeFunction},
        {K::Prototype, type<Component>(), "onExit", js_kite_Component_onExit, 0, kPrototypeFunction},
        // GLProgram: setUniformLocationF32 (1), getProgram (1): hand-written program functions.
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
        // TMXLayer: getTileFlagsAt (1): hand-written tile functions.
        // DrawNode: drawPoly (4): hand-written node functions.
        // Texture2D: setTexParameters (4): hand-written texture functions.
        // Menu: alignItemsInRows (1), alignItemsInColumns (1): hand-written node functions.
        // Layer: init (0): hand-written node functions.
        // FileUtils: setSearchResolutionsOrder (1), setSearchPaths (1), getSearchPaths (0),
        // getSearchResolutionsOrder (0) (kHiddenFunction); createDictionaryWithContentsOfFile (1),
        // getByteArrayFromFile (1): file utilities.
        {K::ClassObject, "EventListenerTouchOneByOne", "create", js_EventListenerTouchOneByOne_create, 0,
         kFixedFunction},
        {K::ClassObject, "EventListenerTouchAllAtOnce", "create", js_EventListenerTouchAllAtOnce_create, 0,
         kFixedFunction},
        {K::ClassObject, "EventListenerMouse", "create", js_EventListenerMouse_create, 0, kFixedFunction},
        {K::ClassObject, "EventListenerKeyboard", "create", js_EventListenerKeyboard_create, 0,
         kFixedFunction},
        // BezierBy, BezierTo: create (2) on each class object, initWithDuration (2) on each
        // prototype: Bezier creators.
        // CardinalSplineBy, CardinalSplineTo: create (2) on each class object, initWithDuration (3)
        // on CardinalSplineTo's prototype: spline creators.
        // CatmullRomBy, CatmullRomTo: create (2) on each class object, initWithDuration (2) on each
        // prototype: spline creators.
        // Sprite: textureLoaded (0): hand-written node functions.
        // SpriteBatchNode: getDescendants (0): hand-written node functions.
        {K::Prototype, type<Action>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Action>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<Animation>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<Animation>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<SpriteFrame>(), "retain", js_kite_retain, 0, kPrototypeFunction},
        {K::Prototype, type<SpriteFrame>(), "release", js_kite_release, 0, kPrototypeFunction},
        {K::Prototype, type<MenuItem>(), "setCallback", js_kite_setCallback, 2, kPrototypeFunction},
        // TMXLayer: getTiles (0): hand-written tile functions.
        // ActionInterval: repeat (1), repeatForever (0), _speed (1), easing (0): action wrapping.
        // Menu: _create (0); MenuItem, MenuItemSprite, MenuItemLabel, MenuItemAtlasFont,
        // MenuItemFont: create (1); MenuItemToggle: _create (1); Sequence, Spawn: create (0) (class
        // objects): variadic creators.
        // Scene: init (0): hand-written node functions.
        // LayerMultiplex: create (0) (class object): variadic creators.
        {K::Namespace, nullptr, "registerTargetedDelegate", js_kite_registerTargetedDelegate, 1,
         kFixedFunction},
        {K::Namespace, nullptr, "registerStandardDelegate", js_kite_registerStandardDelegate, 1,
         kFixedFunction},
        {K::Namespace, nullptr, "unregisterTouchDelegate", js_kite_unregisterTouchDelegate, 1,
         kFixedFunction},
        {K::ClassObject, "CallFunc", "create", js_callFunc, 1, kFixedFunction},
        {K::Prototype, type<CallFuncN>(), "initWithFunction", js_kite_CallFunc_initWithFunction, 1,
         kPrototypeFunction},
        // PlistParser: getInstance (0) (class object), then parse (1) on the parser object: the
        // property-list parser.
        // GLProgram: create (1), createWithString (1) (class object): hand-written program functions.
        {K::Global, nullptr, "garbageCollect", ScriptingCore::forceGC, 1, kFixedFunction},
        // cc: glEnableVertexAttribs (1), pAdd (1), pDistanceSQ (1), pDistance (1), pSub (0), pNeg (0),
        // pMult (0), pMidpoint (0), pDot (0), pCross (0), pPerp (0), pRPerp (0), pProject (0),
        // pRotate (0), pNormalize (0), pClamp (2), pLengthSQ (1), pLength (1): point math.
        {K::Console, nullptr, "log", js_console_log, 1, kFixedFunction},
    };
    return table;
}

JSObject* evaluateObject(JSContext* cx, JS::HandleObject global, const std::string& text) {
    JS::RootedValue value(cx, js_evaluate_string(cx, global, text.c_str()));
    return value.isObject() ? &value.toObject() : nullptr;
}

// The row's target object; null when it does not exist (nothing is defined then).
JSObject* targetOf(JSContext* cx, JS::HandleObject global, const ManualRow& row) {
    switch (row.target) {
    case ManualTarget::Namespace:
        return js_namespace_object(cx, global, "cc");
    case ManualTarget::Console:
        return js_namespace_object(cx, global, "console");
    case ManualTarget::Prototype:
        return bind::prototypeOf(row.owner);
    case ManualTarget::ClassObject:
        return evaluateObject(cx, global, std::string("(function () { return cc.") + row.owner + "; })()");
    case ManualTarget::Global:
        return evaluateObject(cx, global, "(function () { return this; })()");
    case ManualTarget::ParserObject:
        return evaluateObject(cx, global, "(function () { return cc.PlistParser.getInstance(); })()");
    }
    return nullptr;
}

} // namespace

const ManualRow* manualRows(size_t* count) {
    *count = rows().size();
    return rows().data();
}

JSObject* js_namespace_object(JSContext* cx, JS::HandleObject global, const char* name) {
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, global, name, &value)) return nullptr;
    if (value.isUndefined()) {
        JS::RootedObject made(cx, JS_NewPlainObject(cx));
        if (!made) return nullptr;
        value.setObject(*made);
        if (!JS_SetProperty(cx, global, name, value)) return nullptr;
        return made;
    }
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object)) return nullptr;
    return object;
}

} // namespace kite::script

void register_all_kite_manual(JSContext* cx, JS::HandleObject global) {
    using namespace kite::script;
    JSAutoRealm realm(cx, global);
    installScheduleWrapperStore();
    setEventTwin(EventTwin::NodeOnEnter, js_kite_Node_onEnter);
    setEventTwin(EventTwin::NodeOnExit, js_kite_Node_onExit);
    setEventTwin(EventTwin::NodeOnEnterTransitionDidFinish, js_kite_Node_onEnterTransitionDidFinish);
    setEventTwin(EventTwin::NodeOnExitTransitionDidStart, js_kite_Node_onExitTransitionDidStart);
    setEventTwin(EventTwin::ComponentOnEnter, js_kite_Component_onEnter);
    setEventTwin(EventTwin::ComponentOnExit, js_kite_Component_onExit);
    // One function object per native and name: retain is the same function on every prototype.
    std::vector<std::pair<JSNative, std::string>> keys;
    JS::RootedValueVector functions(cx);
    for (const ManualRow& row : rows()) {
        JS::RootedObject target(cx, targetOf(cx, global, row));
        if (!target) {
            reportPendingException(cx);
            continue;
        }
        if (!row.name) continue;
        JS::RootedValue function(cx);
        for (size_t i = 0; i < keys.size() && function.isUndefined(); ++i)
            if (keys[i].first == row.native && keys[i].second == row.name) function = functions[i];
        if (function.isUndefined()) {
            JSFunction* made = JS_NewFunction(cx, row.native, row.length, 0, row.name);
            if (!made || !functions.append(JS::ObjectValue(*JS_GetFunctionObject(made)))) {
                reportPendingException(cx);
                continue;
            }
            keys.emplace_back(row.native, row.name);
            function = functions.back();
        }
        if (!JS_DefineProperty(cx, target, row.name, function, row.attributes)) reportPendingException(cx);
    }
}
