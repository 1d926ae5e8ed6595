#include "bindings/manual/extension/ExtensionManual.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/manual/extension/NativeKeeper.h"
#include "bindings/table/ClassBuilder.h"

#include "base/Log.h"
#include "extension/Control.h"

namespace {

using kite::extension::Control;

// One script target of a control: a function called with (the control's object, the event) on
// a this object, for the events of one mask. The binding keeps it for the control's life (or
// until it is removed); the control holds it weakly. Its script values stay traced while it
// lives and go with the world.
class JSB_ControlButtonTarget : public kite::Ref {
public:
    // A target that is no object calls with a null this.
    JSB_ControlButtonTarget(JS::HandleValue target, JS::HandleValue function, int events)
        : _values(function, target.isObject() ? target : JS::NullHandleValue, "JSB_ControlButtonTarget"),
          _events(events), _liveEvents(events) {}

    void onEvent(kite::Ref* control, Control::EventType event);

    bool matches(JS::HandleValue target, JS::HandleValue function, int events) const {
        const JS::Value self = target.isObject() ? target.get() : JS::NullValue();
        return _events == events && _values.get() == function.get() && _values.getSecond() == self;
    }
    int events() const { return _events; }
    // The events the control still sends to it (a removal of every script target takes some).
    int liveEvents() const { return _liveEvents; }
    void setLiveEvents(int events) { _liveEvents = events; }

private:
    kite::script::ScriptReference _values; // the function, the this object
    int _events;
    int _liveEvents;
};

void JSB_ControlButtonTarget::onEvent(kite::Ref* control, Control::EventType event) {
    if (_values.isNeutered() || !ScriptingCore::hasInstance()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    js_proxy* proxy = cx ? jsb_get_native_proxy(control) : nullptr;
    if (!proxy || !proxy->obj) {
        kite::log("Failed to get proxy for control button");
        return;
    }
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*proxy->obj);
    args[1].setInt32(static_cast<int>(event));
    JS::RootedValue self(cx, _values.getSecond());
    JS::RootedValue function(cx, _values.get());
    // A function that removes its own target runs to its end.
    retain();
    core->executeJSFunctionWithThisObj(self, function, 2, args.begin());
    release();
}

const Control::Handler kTargetAction = kite::extension::controlHandler(&JSB_ControlButtonTarget::onEvent);

// The script targets kept for a control, in the order they were added.
template <class F>
JSB_ControlButtonTarget* findTarget(Control* control, F&& predicate) {
    for (kite::Ref* kept : kite::script::keptListWithNative(control))
        if (auto* target = dynamic_cast<JSB_ControlButtonTarget*>(kept); target && predicate(*target))
            return target;
    return nullptr;
}

// The checks both functions share: the control, the count, the mask, a callable function.
Control* readTargetCall(JSContext* cx, const JS::CallArgs& args, const char* name, int32_t* events) {
    using namespace kite::manual;
    Control* control = thisNative<Control>(cx, args);
    if (!control) {
        fail(cx, name, "Invalid Native Object", kExtensionManualFile, __LINE__);
        return nullptr;
    }
    if (args.length() != 3) {
        failCount(cx, args.length(), 3);
        return nullptr;
    }
    if (!jsval_to_int32(cx, args[2], events)) {
        fail(cx, name, "Error processing control event", kExtensionManualFile, __LINE__);
        return nullptr;
    }
    if (!args[1].isObject() || !JS::IsCallable(&args[1].toObject())) {
        fail(cx, name, "Error processing arguments", kExtensionManualFile, __LINE__);
        return nullptr;
    }
    return control;
}

bool addControlTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t events = 0;
    Control* control =
        readTargetCall(cx, args, "js_kite_CCControl_addTargetWithActionForControlEvents", &events);
    if (!control) return false;
    args.rval().setUndefined();
    // One record per (target, function, mask) on a control; one that lost some of its events to
    // a removal of every script target gets them back.
    if (JSB_ControlButtonTarget* known = findTarget(
            control, [&](const JSB_ControlButtonTarget& t) { return t.matches(args[0], args[1], events); })) {
        if (const int missing = events & ~known->liveEvents()) {
            control->addTargetWithActionForControlEvents(known, kTargetAction, Control::EventType(missing));
            known->setLiveEvents(events);
        }
        return true;
    }
    auto* target = new JSB_ControlButtonTarget(args[0], args[1], events);
    kite::script::addKeptWithNative(control, target);
    target->release();
    control->addTargetWithActionForControlEvents(target, kTargetAction, Control::EventType(events));
    return true;
}

bool removeControlTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t events = 0;
    Control* control =
        readTargetCall(cx, args, "js_kite_CCControl_removeTargetWithActionForControlEvents", &events);
    if (!control) return false;
    args.rval().setUndefined();
    if (JSB_ControlButtonTarget* known = findTarget(
            control, [&](const JSB_ControlButtonTarget& t) { return t.matches(args[0], args[1], events); })) {
        control->removeTargetWithActionForControlEvents(known, kTargetAction, Control::EventType(events));
        kite::script::dropKeptWithNative(control, known);
        return true;
    }
    // No such target: every script target of those events goes.
    control->removeTargetWithActionForControlEvents(nullptr, kTargetAction, Control::EventType(events));
    for (kite::Ref* kept : kite::script::keptListWithNative(control)) {
        auto* target = dynamic_cast<JSB_ControlButtonTarget*>(kept);
        if (!target) continue;
        target->setLiveEvents(target->liveEvents() & ~events);
        if (target->liveEvents() == 0) kite::script::dropKeptWithNative(control, target);
    }
    return true;
}

} // namespace

namespace kite::manual {

bool defineControlTargets(JSContext* cx, JS::HandleObject) {
    JS::RootedObject proto(cx, bind::prototypeOf<extension::Control>());
    return proto &&
           bind::defineTableFunction(cx, proto, "addTargetWithActionForControlEvents", &addControlTarget,
                                     3) &&
           bind::defineTableFunction(cx, proto, "removeTargetWithActionForControlEvents",
                                     &removeControlTarget, 3);
}

} // namespace kite::manual
