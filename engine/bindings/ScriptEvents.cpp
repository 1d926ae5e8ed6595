// Node, component and menu events, and the schedules that follow nodes and components.
#include "bindings/ScriptEvents.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"

#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/Node.h"

namespace kite::script {

namespace {

// Turns engine events into script calls and keeps schedules in step with them. An event record
// enters through sendEvent, which selects the global's realm and hands the payload to a handler by
// type. Node and component handlers find the native's link record, call the script method only if
// it overrides the native twin, and on enter or exit resume or pause the schedule targets the
// store lists for that record. Menu clicks instead call the function kept in the record's slots.
// The store and the twins are set from outside; until a store is set, the schedule steps do
// nothing.
ScheduleWrapperStore* g_store = nullptr;
// A twin is the native function behind a script-visible method. While an entry is null,
// isFunctionOverriddenInJS takes any object found under the name as an override.
JSNative g_twins[size_t(EventTwin::Count)] = {};

// A node's own scheduler; the Director's for anything else (a component has none).
Scheduler* schedulerOf(Ref* native) {
    if (auto* node = dynamic_cast<Node*>(native)) return node->getScheduler();
    // Null without a Director, which makes pausing and resuming do nothing.
    return Director::hasInstance() ? Director::getInstance()->getScheduler() : nullptr;
}

// Callers need not check the store, the record or its object: if one is missing, apply is never
// called. Null targets are passed over.
template <class Apply>
void forEachTarget(js_proxy* record, Apply&& apply) {
    if (!g_store || !record || !record->obj) return;
    for (void* target : g_store->targetsFor(*record))
        if (target) apply(target);
}

} // namespace

void setScheduleWrapperStore(ScheduleWrapperStore* store) {
    g_store = store;
}

ScheduleWrapperStore* scheduleWrapperStore() {
    return g_store;
}

void setEventTwin(EventTwin twin, JSNative native) {
    // The index is not checked, so the twin must be below EventTwin::Count.
    g_twins[size_t(twin)] = native;
}

JSNative eventTwin(EventTwin twin) {
    return g_twins[size_t(twin)];
}

// Codes run from 0 to 3, so 2 gives "onTouchEnded". Any other code gives an empty string, never
// null.
const char* touchMethodName(int code) {
    static const char* const names[] = {"onTouchBegan", "onTouchMoved", "onTouchEnded", "onTouchCancelled"};
    return code >= 0 && code < 4 ? names[code] : "";
}

const char* touchesMethodName(int code) {
    static const char* const names[] = {"onTouchesBegan", "onTouchesMoved", "onTouchesEnded",
                                        "onTouchesCancelled"};
    return code >= 0 && code < 4 ? names[code] : "";
}

const char* mouseMethodName(int type) {
    static const char* const names[] = {"onMouseDown", "onMouseUp", "onMouseMove", "onMouseScroll"};
    // Mouse types start at 1, unlike the touch codes: 1 reads names[0], "onMouseDown", and 4 reads
    // names[3], "onMouseScroll", while 0 gives the empty string.
    return type >= 1 && type <= 4 ? names[type - 1] : "";
}

} // namespace kite::script

using kite::script::EventTwin;

namespace {

// The one argument of every node and component method call.
struct LifecycleCall {
    ScriptingCore* core;
    kite::Ref* native;

    // Calls name with 1 when the script object overrides it; 1 when the call succeeded.
    int callIfOverridden(const char* name, EventTwin twin) const {
        js_proxy* record = jsb_get_native_proxy(native);
        if (!record) return 0;
        JSContext* cx = core->getGlobalContext();
        // Rooted here because the script may end the link during the call, and the record would
        // then no longer keep the object alive.
        JS::RootedObject object(cx, record->obj);
        // A plain script object still finds the native method through its prototype; comparing
        // with the twin keeps that from counting as an override and being called back.
        if (!core->isFunctionOverriddenInJS(object, name, kite::script::eventTwin(twin))) return 0;
        JS::RootedValue owner(cx, JS::ObjectValue(*object));
        JS::RootedValue one(cx, JS::Int32Value(1));
        // The 1 stands for a call that did not fail; the value the script function returned is
        // dropped.
        return core->executeFunctionWithOwner(owner, name, 1, one.address()) ? 1 : 0;
    }
    // The record again: the script call may have unlinked it.
    js_proxy* record() const { return jsb_get_native_proxy(native); }
};

// Enter and exit: the override, if any, then the schedules follow (resumed or paused).
int enterOrExit(ScriptingCore* core, const LifecycleCall& call, const char* name, EventTwin twin,
                bool entering) {
    // The override runs before the schedules change, and the record is looked up afresh
    // afterwards. If the script unlinked the native, that look-up gives null and the resume or
    // pause does nothing. The schedules follow even when there is no override or it threw; the
    // result reports the override alone.
    const int result = call.callIfOverridden(name, twin);
    if (entering)
        core->resumeSchedules(call.record());
    else
        core->pauseSchedules(call.record());
    return result;
}

// Null data, native or value, or a native that never reached scripts: nothing.
bool readObjectEvent(void* data, kite::Ref** native, int* action) {
    auto* payload = static_cast<kite::ObjectEventData*>(data);
    if (!payload || !payload->nativeObject || !payload->value) return false;
    *native = static_cast<kite::Ref*>(payload->nativeObject);
    *action = *static_cast<int32_t*>(payload->value);
    // Both outputs are already written at this point, so they may be set even when the result is
    // false. Handlers use them only after true.
    return jsb_get_native_proxy(*native) != nullptr;
}

} // namespace

int ScriptingCore::sendEvent(kite::ScriptEventRecord* event) {
    if (!event || !_cx || !_global) return 0;
    JS::RootedObject global(_cx, _global);
    // The handlers for nodes and components make rooted values and look up properties, so a realm
    // has to be entered before any of them runs.
    JSAutoRealm realm(_cx, global);
    switch (event->type) {
    case kite::kNodeEvent:
        return handleNodeEvent(event->data);
    case kite::kMenuClickedEvent:
        return handleMenuClickedEvent(event->data);
    case kite::kTouchEvent: {
        auto* data = static_cast<kite::TouchEventData*>(event->data);
        if (!data) return 0;
        return handleTouchEvent(static_cast<kite::Ref*>(data->nativeObject), data->actionType, data->touch,
                                data->event);
    }
    case kite::kTouchesEvent: {
        auto* data = static_cast<kite::TouchesEventData*>(event->data);
        if (!data) return 0;
        return handleTouchesEvent(static_cast<kite::Ref*>(data->nativeObject), data->actionType,
                                  data->touches, data->event);
    }
    case kite::kComponentEvent:
        return handleComponentEvent(event->data);
    default:
        return 0;
    }
}

int ScriptingCore::handleNodeEvent(void* data) {
    kite::Ref* native = nullptr;
    int action = -1;
    if (!_cx || !readObjectEvent(data, &native, &action)) return 0;
    // Holds the native rather than its record, since a record can go away during a script call.
    const LifecycleCall call{this, native};
    switch (action) {
    case kite::kNodeOnEnter:
        return enterOrExit(this, call, "onEnter", EventTwin::NodeOnEnter, true);
    case kite::kNodeOnExit:
        return enterOrExit(this, call, "onExit", EventTwin::NodeOnExit, false);
    case kite::kNodeOnEnterTransitionDidFinish:
        return call.callIfOverridden("onEnterTransitionDidFinish", EventTwin::NodeOnEnterTransitionDidFinish);
    case kite::kNodeOnExitTransitionDidStart:
        return call.callIfOverridden("onExitTransitionDidStart", EventTwin::NodeOnExitTransitionDidStart);
    case kite::kNodeOnCleanup:
        // Cleanup calls no script method: it only drops the schedules, and so reports 0.
        cleanupSchedules(call.record());
        return 0;
    default:
        return 0;
    }
}

int ScriptingCore::handleComponentEvent(void* data) {
    kite::Ref* native = nullptr;
    int action = -1;
    if (!_cx || !readObjectEvent(data, &native, &action)) return 0;
    const LifecycleCall call{this, native};
    switch (action) {
    case kite::kComponentOnEnter:
        return enterOrExit(this, call, "onEnter", EventTwin::ComponentOnEnter, true);
    case kite::kComponentOnExit:
        return enterOrExit(this, call, "onExit", EventTwin::ComponentOnExit, false);
    case kite::kComponentOnUpdate:
        // Unlike enter and exit, an update leaves the schedules as they are.
        return call.callIfOverridden("update", EventTwin::ComponentUpdate);
    default:
        return 0;
    }
}

int ScriptingCore::handleMenuClickedEvent(void* data) {
    auto* payload = static_cast<kite::ObjectEventData*>(data);
    if (!_cx || !payload || !payload->nativeObject) return 0;
    js_proxy* record = jsb_get_native_proxy(static_cast<kite::Ref*>(payload->nativeObject));
    if (!record) return 0;
    // Slot 0 holds the callback and slot 1 its this value. Both are copied into roots, as is the
    // item, so that they outlast the record if the callback unlinks the item.
    JS::RootedValue function(_cx, record->slots[0]);
    // From here on the result is 1 for any linked item, whether it has no callback, the callback
    // ran, or the callback threw; 0 means the payload or the link was missing.
    if (function.isUndefined()) return 1;
    JS::RootedValue thisValue(_cx, record->slots[1]);
    JS::RootedObject item(_cx, record->obj);
    // A this that is neither undefined nor an object is not used as one.
    JS::RootedObject thisObject(_cx, thisValue.isUndefined() ? item.get()
                                     : thisValue.isObject()  ? &thisValue.toObject()
                                                             : nullptr);
    JSAutoRealm realm(_cx, item);
    // The clicked item's script object is the only argument, whatever this is.
    JS::RootedValue argument(_cx, JS::ObjectValue(*item));
    JS::RootedValue ignored(_cx);
    bool ok;
    {
        ScriptEntry entry(this);
        ok = JS_CallFunctionValue(_cx, thisObject, function, JS::HandleValueArray(argument), &ignored);
    }
    if (!ok) kite::script::reportPendingException(_cx);
    return 1;
}

void ScriptingCore::pauseSchedules(js_proxy* record) {
    // The null test comes first because callers pass the result of a fresh look-up, which is null
    // once the link has ended.
    kite::Scheduler* scheduler = record ? kite::script::schedulerOf(record->ptr) : nullptr;
    if (!scheduler) return;
    kite::script::forEachTarget(record, [&](void* target) { scheduler->pauseTarget(target); });
}

void ScriptingCore::resumeSchedules(js_proxy* record) {
    kite::Scheduler* scheduler = record ? kite::script::schedulerOf(record->ptr) : nullptr;
    if (!scheduler) return;
    kite::script::forEachTarget(record, [&](void* target) { scheduler->resumeTarget(target); });
}

void ScriptingCore::cleanupSchedules(js_proxy* record) {
    kite::script::ScheduleWrapperStore* store = kite::script::scheduleWrapperStore();
    if (!store || !record || !record->obj) return;
    // Every wrapper is unscheduled, null entries skipped, before the list is forgotten.
    if (kite::Director::hasInstance()) {
        kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
        kite::script::forEachTarget(record, [&](void* target) { scheduler->unscheduleAllForTarget(target); });
    }
    // Runs without a Director too, so the store drops its list for this record even when there is
    // no scheduler to take the targets from.
    store->forgetTargets(*record);
}
