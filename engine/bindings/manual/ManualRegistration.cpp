// The hand-written core functions that belong to no class, in definition order; those of the
// classes are rows of the class tables.
#include "bindings/manual/ManualRegistration.h"

#include "bindings/ErrorReporting.h"
#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/manual/PlistParser.h"
#include "bindings/manual/PointMath.h"
#include "bindings/manual/ScheduleWrapper.h"
#include "bindings/manual/TouchDelegate.h"

#include <string>
#include <vector>

namespace kite::script {

namespace {

using K = ManualTarget;

const std::vector<ManualRow> kRows = {
    {K::Namespace, nullptr, nullptr, 0, 0},
    {K::Namespace, "registerTargetedDelegate", js_kite_registerTargetedDelegate, 1, kFixedFunction},
    {K::Namespace, "registerStandardDelegate", js_kite_registerStandardDelegate, 1, kFixedFunction},
    {K::Namespace, "unregisterTouchDelegate", js_kite_unregisterTouchDelegate, 1, kFixedFunction},
    {K::ParserObject, "parse", js_PlistParser_parse, 1, kFixedFunction},
    {K::Global, "garbageCollect", ScriptingCore::forceGC, 1, kFixedFunction},
    {K::Namespace, "glEnableVertexAttribs", js_kite_ccGLEnableVertexAttribs, 1, kFixedFunction},
    {K::Namespace, "pAdd", js_kite_ccpAdd, 1, kFixedFunction},
    {K::Namespace, "pDistanceSQ", js_kite_ccpDistanceSQ, 1, kFixedFunction},
    {K::Namespace, "pDistance", js_kite_ccpDistance, 1, kFixedFunction},
    {K::Namespace, "pSub", js_kite_ccpSub, 0, kFixedFunction},
    {K::Namespace, "pNeg", js_kite_ccpNeg, 0, kFixedFunction},
    {K::Namespace, "pMult", js_kite_ccpMult, 0, kFixedFunction},
    {K::Namespace, "pMidpoint", js_kite_ccpMidpoint, 0, kFixedFunction},
    {K::Namespace, "pDot", js_kite_ccpDot, 0, kFixedFunction},
    {K::Namespace, "pCross", js_kite_ccpCross, 0, kFixedFunction},
    {K::Namespace, "pPerp", js_kite_ccpPerp, 0, kFixedFunction},
    {K::Namespace, "pRPerp", js_kite_ccpRPerp, 0, kFixedFunction},
    {K::Namespace, "pProject", js_kite_ccpProject, 0, kFixedFunction},
    {K::Namespace, "pRotate", js_kite_ccpRotate, 0, kFixedFunction},
    {K::Namespace, "pNormalize", js_kite_ccpNormalize, 0, kFixedFunction},
    {K::Namespace, "pClamp", js_kite_ccpClamp, 2, kFixedFunction},
    {K::Namespace, "pLengthSQ", js_kite_ccpLengthSQ, 1, kFixedFunction},
    {K::Namespace, "pLength", js_kite_ccpLength, 1, kFixedFunction},
    {K::Console, "log", js_console_log, 1, kFixedFunction},
};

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
    case ManualTarget::Global:
        return evaluateObject(cx, global, "(function () { return this; })()");
    case ManualTarget::ParserObject:
        return evaluateObject(cx, global, "(function () { return cc.PlistParser.getInstance(); })()");
    }
    return nullptr;
}

} // namespace

const ManualRow* manualRows(size_t* count) {
    *count = kRows.size();
    return kRows.data();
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
    for (const ManualRow& row : kRows) {
        JS::RootedObject target(cx, targetOf(cx, global, row));
        if (!target) {
            reportPendingException(cx);
            continue;
        }
        if (row.name && !JS_DefineFunction(cx, target, row.name, row.native, row.length, row.attributes))
            reportPendingException(cx);
    }
}
