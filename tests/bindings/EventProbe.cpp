// __ev: engine events into the host. The host's onEnter/onExit twins on ktest.Node, a running
// scene, a script component, a test schedule-wrapper store, and direct calls of the host's
// handlers and callers.
#include "EventProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptEvents.h"

#include "base/EventKeyboard.h"
#include "base/EventMouse.h"
#include "base/Scheduler.h"
#include "base/ScriptEngineManager.h"
#include "base/Touch.h"
#include "core/Component.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <map>
#include <memory>

namespace kite::test {

namespace {

// A component whose events go to scripts.
class ScriptComponent : public Component {
public:
    ScriptComponent() { _scriptType = kScriptTypeJavascript; }
};

// A schedule wrapper: a scheduler target counting its ticks.
struct TestWrapper {
    // The address of a wrapper is its identity: it is the scheduler target, and the tick callback
    // writes through it.
    int ticks = 0;
};

// The store the hand-written layer will provide, keyed by native.
class TestStore : public script::ScheduleWrapperStore {
public:
    // Returns a copy, so the caller can walk it while the lists change. An unknown native gives an
    // empty vector without gaining an entry, and the vector may hold the nulls put in by addNull.
    std::vector<void*> targetsFor(const js_proxy& record) override {
        auto found = lists.find(record.ptr);
        return found == lists.end() ? std::vector<void*>() : found->second;
    }
    // Drops the list but not the wrappers in it, which the scheduler may still point at. They stay
    // allocated until releaseEventProbe.
    void forgetTargets(const js_proxy& record) override { lists.erase(record.ptr); }

    // Keys and targets are plain pointers that own nothing; the wrappers belong to the vector
    // below.
    std::map<Ref*, std::vector<void*>> lists;
    // Held by unique_ptr so that their addresses stay fixed as the vector grows. The position is
    // the creation order, which the wrappers function uses as its index.
    std::vector<std::unique_ptr<TestWrapper>> wrappers;
};

TestStore g_store;
// The store in place before the probe's (restored when the probe is released).
script::ScheduleWrapperStore* g_previousStore = nullptr;

// The probe's store replaces the real one only in tests that schedule through the probe.
void useTestStore() {
    // Without this check a second call would record the probe's own store as the previous one, and
    // releaseEventProbe could no longer restore the real one.
    if (script::scheduleWrapperStore() == &g_store) return;
    g_previousStore = script::scheduleWrapperStore();
    script::setScheduleWrapperStore(&g_store);
}

Scheduler* directorScheduler() {
    return Director::getInstance()->getScheduler();
}

// run(node): a new running scene holding the node (it enters at the next frame).
bool runScene(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<Node*>(nativeOf(args.get(0)));
    Scene* scene = Scene::create();
    // Anything that is not a node is left out, and the scene runs empty.
    if (node) scene->addChild(node);
    Director* director = Director::getInstance();
    // runWithScene is for starting the first scene; once one is running, the new scene has to
    // replace it.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    (void)cx;
    args.rval().setUndefined();
    return true;
}

// component(node): a script component on the node, linked to a new plain object.
bool component(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<Node*>(nativeOf(args.get(0)));
    if (!node) return false;
    auto* native = new ScriptComponent();
    native->setName("script");
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    // Linked before the component joins the node, so that an event sent while it is being added
    // can already find its script object.
    jsb_new_proxy(native, object);
    node->addComponent(native);
    // Gives up the creation reference, which is no longer needed once the node has the component.
    native->release();
    args.rval().setObject(*object);
    return true;
}

// schedule(object): a new wrapper in the object's list, on its node's scheduler (the
// Director's for others), paused unless the node runs; addNull(object) adds a null entry.
bool schedule(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    useTestStore();
    Ref* native = nativeOf(args.get(0));
    if (!native) return false;
    auto* node = dynamic_cast<Node*>(native);
    g_store.wrappers.push_back(std::make_unique<TestWrapper>());
    TestWrapper* wrapper = g_store.wrappers.back().get();
    // Each wrapper goes on the Director's scheduler, whatever native was passed. The key "tick"
    // can be shared because the targets differ, and wrappers looks it up by the same name. A
    // native that is not a node has no running state, so its wrapper starts paused, like that of a
    // node outside a running scene.
    directorScheduler()->schedule([wrapper](float) { ++wrapper->ticks; }, wrapper, 0,
                                  !(node && node->isRunning()), "tick");
    g_store.lists[native].push_back(wrapper);
    // This is the index in the object's own list, nulls included: after one addNull on a fresh
    // object, schedule returns 1. It is not the store-wide index that wrappers expects.
    args.rval().setInt32(int(g_store.lists[native].size()) - 1);
    return true;
}

// Makes targetsFor return a null target for this object, to exercise the host's handling of one.
// No wrapper is made, so wrapperCount does not change.
bool addNull(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    useTestStore();
    Ref* native = nativeOf(args.get(0));
    if (!native) return false;
    g_store.lists[native].push_back(nullptr);
    args.rval().setUndefined();
    return true;
}

// wrappers(first, count): [{ticks, scheduled, paused}] of the wrappers made first..first+count-1.
bool wrappers(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t first = 0, count = 0;
    if (!JS::ToInt32(cx, args.get(0), &first) || !JS::ToInt32(cx, args.get(1), &count)) return false;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return false;
    // Stops at the last wrapper, so the array can be shorter than count: with three wrappers,
    // wrappers(1, 5) returns two states. A first of -1 turns into a huge size_t and gives an empty
    // array.
    for (int32_t i = 0; i < count && size_t(first + i) < g_store.wrappers.size(); ++i) {
        TestWrapper* wrapper = g_store.wrappers[size_t(first + i)].get();
        JS::RootedObject state(cx, JS_NewPlainObject(cx));
        JS::RootedValue ticks(cx, JS::Int32Value(wrapper->ticks));
        // Asked of the scheduler at this moment. A wrapper that was unscheduled still appears,
        // with the ticks it had counted and scheduled false.
        JS::RootedValue scheduled(cx, JS::BooleanValue(directorScheduler()->isScheduled("tick", wrapper)));
        JS::RootedValue paused(cx, JS::BooleanValue(directorScheduler()->isTargetPaused(wrapper)));
        if (!state || !JS_SetProperty(cx, state, "ticks", ticks) ||
            !JS_SetProperty(cx, state, "scheduled", scheduled) ||
            !JS_SetProperty(cx, state, "paused", paused) ||
            !JS_DefineElement(cx, array, uint32_t(i), state, JSPROP_ENUMERATE))
            return false;
    }
    args.rval().setObject(*array);
    return true;
}

// Counts the wrappers made since the last release, including those whose list has been forgotten.
bool wrapperCount(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int(g_store.wrappers.size()));
    return true;
}

bool listed(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = nativeOf(args.get(0));
    // Uses count because operator[] would add the entry being asked about.
    args.rval().setBoolean(native && g_store.lists.count(native) != 0);
    return true;
}

// send(type, object, action): sendEvent with an object event record; send(type) with no data,
// send() with a null record.
bool send(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ScriptingCore* host = ScriptingCore::getInstance();
    if (argc == 0) {
        args.rval().setInt32(host->sendEvent(nullptr));
        return true;
    }
    int32_t type = 0, action = 0;
    // args[0] exists because argc is not zero here. A missing action reads as undefined and
    // converts to 0.
    if (!JS::ToInt32(cx, args[0], &type) || !JS::ToInt32(cx, args.get(2), &action)) return false;
    // The record points at the local action, so it is valid only until this function returns.
    ObjectEventData data{nativeOf(args.get(1)), &action};
    // The argument count picks the form: send(type) carries null data, while send(type, undefined)
    // still carries a record.
    ScriptEngineEvent event{type, argc >= 2 ? &data : nullptr};
    args.rval().setInt32(host->sendEvent(&event));
    return true;
}

// sendTouch(type, object, code): sendEvent of a single-touch (4) or several-touches (5) record
// with one new touch.
bool sendTouch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t type = 0, code = 0;
    if (!JS::ToInt32(cx, args.get(0), &type) || !JS::ToInt32(cx, args.get(2), &code)) return false;
    Touch* touch = new Touch();
    touch->setTouchInfo(3, 1, 1);
    const std::vector<Touch*> list{touch};
    // Both records are built around the same touch, and the type then chooses one. Any type other
    // than kTouchEvent gets the several-touches record.
    TouchEventData single{code, nativeOf(args.get(1)), touch, nullptr};
    TouchesEventData several{code, nativeOf(args.get(1)), list, nullptr};
    // The cast gives both branches a common type, as pointers to two unrelated structs cannot meet
    // in one conditional.
    ScriptEngineEvent event{type, type == kTouchEvent ? static_cast<void*>(&single) : &several};
    args.rval().setInt32(ScriptingCore::getInstance()->sendEvent(&event));
    // Released only after sendEvent returns, since both records hold the bare pointer.
    touch->release();
    return true;
}

// touches(object, code, n): handleTouchesEvent with n new touches; [result, the touches' ids].
bool touches(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t code = 0, count = 0;
    if (!JS::ToInt32(cx, args.get(1), &code) || !JS::ToInt32(cx, args.get(2), &count)) return false;
    std::vector<Touch*> list;
    for (int32_t i = 0; i < count; ++i) {
        list.push_back(new Touch());
        // Ids start at 10 and the position follows the index: a count of 2 gives id 10 at (0, 0)
        // and id 11 at (1, 1). A count of zero or less sends an empty list.
        list.back()->setTouchInfo(i + 10, float(i), float(i));
    }
    // A fourth argument switches to executeCustomTouchesEvent with that object as the receiver, or
    // null if it is not an object; the first argument is then ignored. Either way the script gets
    // a single boolean.
    const bool ok = argc >= 4 ? ScriptingCore::getInstance()->executeCustomTouchesEvent(
                                    code, list, args[3].isObject() ? &args[3].toObject() : nullptr)
                              : ScriptingCore::getInstance()->handleTouchesEvent(nativeOf(args.get(0)), code,
                                                                                 list, nullptr);
    for (Touch* touch : list) touch->release();
    args.rval().setBoolean(ok);
    return true;
}

// customTouch(object, code): executeCustomTouchEvent with a new touch; the script's value.
bool customTouch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t code = 0;
    // The object check comes first because toObject below requires an object.
    if (!args.get(0).isObject() || !JS::ToInt32(cx, args.get(1), &code)) return false;
    Touch* touch = new Touch();
    touch->setTouchInfo(5, 1, 2);
    // Rooted and initially undefined, so undefined is what the script gets if the host writes no
    // result.
    JS::RootedValue result(cx);
    ScriptingCore::getInstance()->executeCustomTouchEvent(code, touch, &args[0].toObject(), result.address());
    touch->release();
    args.rval().set(result);
    return true;
}

// callOwner(owner, name, ...args): [ok, result].
bool callOwner(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSStringWrapper name(args.get(1), cx);
    // A marker for "nothing written": if the host leaves the result alone, the script sees 7777 in
    // the second place of the pair.
    JS::RootedValue result(cx, JS::Int32Value(7777));
    // The argc tests matter because argc is unsigned: with one argument, argc - 2 would wrap to a
    // huge count. For callOwner(o, "f", 1, 2) argc is 4, so two values are passed, starting at the
    // third argument.
    const bool ok = ScriptingCore::getInstance()->executeFunctionWithOwner(
        args.get(0), name.get(), argc > 2 ? argc - 2 : 0, argc > 2 ? args.array() + 2 : nullptr,
        result.address());
    JS::RootedObject pair(cx, JS::NewArrayObject(cx, 0));
    JS::RootedValue flag(cx, JS::BooleanValue(ok));
    if (!pair || !JS_SetElement(cx, pair, 0, flag) || !JS_SetElement(cx, pair, 1, result)) return false;
    args.rval().setObject(*pair);
    return true;
}

// callThis(this, function, ...args): the function's value (7777 when it was not called).
bool callThis(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedValue result(cx, JS::Int32Value(7777));
    ScriptingCore::getInstance()->executeJSFunctionWithThisObj(
        args.get(0), args.get(1), argc > 2 ? argc - 2 : 0, argc > 2 ? args.array() + 2 : nullptr,
        result.address());
    args.rval().set(result);
    return true;
}

bool overridden(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.get(0).isObject()) return false;
    JS::RootedObject object(cx, &args[0].toObject());
    JSStringWrapper name(args.get(1), cx);
    // The native to compare with is onEnter's twin whatever name is given. It is the same function
    // installNodeTwins puts on the prototype, so an untouched ktest.Node's onEnter is compared
    // with itself.
    args.rval().setBoolean(ScriptingCore::getInstance()->isFunctionOverriddenInJS(
        object, name.get(), script::eventTwin(script::EventTwin::NodeOnEnter)));
    return true;
}

bool parseConfig(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSStringWrapper text(args.get(0), cx);
    // The configuration type is fixed, so scripts choose only the text.
    args.rval().setBoolean(ScriptingCore::getInstance()->parseConfig(ConfigType::STUDIO, text.get()));
    return true;
}

bool setSlot(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t index = 0;
    if (!args.get(0).isObject() || !JS::ToInt32(cx, args.get(1), &index)) return false;
    // A missing third argument passes undefined as the slot's value.
    args.rval().setBoolean(
        ScriptingCore::getInstance()->setReservedSlot(index, &args[0].toObject(), args.get(2)));
    return true;
}

bool dispatcher(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    js_proxy* proxy = js_get_or_create_proxy(cx, Director::getInstance()->getEventDispatcher());
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// key(code, pressed) and mouse(type): events through the Director's dispatcher.
bool key(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t code = 0;
    if (!JS::ToInt32(cx, args.get(0), &code)) return false;
    // The event lives on the stack, so a listener must not keep it after dispatchEvent returns. A
    // missing pressed argument counts as false, a key release.
    EventKeyboard event(code, JS::ToBoolean(args.get(1)));
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    args.rval().setUndefined();
    return true;
}

bool mouse(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t type = 0;
    if (!JS::ToInt32(cx, args.get(0), &type)) return false;
    // Braces are needed: with parentheses this line would declare a function named event. The
    // number is cast without a range check.
    EventMouse event{EventMouse::MouseEventType(type)};
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    args.rval().setUndefined();
    return true;
}

bool calledFromScript(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(ScriptingCore::getInstance()->isCalledFromScript());
    return true;
}

// The host's own twins on ktest.Node's prototype. Replacing the host's twins instead would make
// the real ones count as overrides, so that every scripted node's native onEnter ran twice.
void installNodeTwins(JSContext* cx, JS::HandleObject global) {
    // The typeof test keeps a world without ktest from raising a ReferenceError. The script then
    // yields null and no twins are installed.
    JS::RootedValue value(
        cx, js_evaluate_string(cx, global, "typeof ktest === 'object' ? ktest.Node.prototype : null"));
    if (!value.isObject()) return;
    JS::RootedObject proto(cx, &value.toObject());
    JS_DefineFunction(cx, proto, "onEnter", script::eventTwin(script::EventTwin::NodeOnEnter), 0,
                      JSPROP_ENUMERATE);
    JS_DefineFunction(cx, proto, "onExit", script::eventTwin(script::EventTwin::NodeOnExit), 0,
                      JSPROP_ENUMERATE);
}

} // namespace

void releaseEventProbe() {
    // The tick callbacks hold bare wrapper pointers, so they must leave the scheduler before the
    // wrappers are freed below. The hasInstance test keeps teardown from creating a Director just
    // to unschedule.
    if (Director::hasInstance())
        for (auto& wrapper : g_store.wrappers) directorScheduler()->unscheduleAllForTarget(wrapper.get());
    g_store.wrappers.clear();
    g_store.lists.clear();
    // Restores the earlier store only while the probe's is in place, so a run that never
    // scheduled, or a store set since, is left alone.
    if (script::scheduleWrapperStore() == &g_store) script::setScheduleWrapperStore(g_previousStore);
}

void registerEventProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("run", runScene, 1, 0),
                                               JS_FN("component", component, 1, 0),
                                               JS_FN("schedule", schedule, 1, 0),
                                               JS_FN("addNull", addNull, 1, 0),
                                               JS_FN("wrappers", wrappers, 2, 0),
                                               JS_FN("wrapperCount", wrapperCount, 0, 0),
                                               JS_FN("listed", listed, 1, 0),
                                               JS_FN("send", send, 3, 0),
                                               JS_FN("touches", touches, 3, 0),
                                               JS_FN("sendTouch", sendTouch, 3, 0),
                                               JS_FN("customTouch", customTouch, 2, 0),
                                               JS_FN("callOwner", callOwner, 2, 0),
                                               JS_FN("callThis", callThis, 2, 0),
                                               JS_FN("overridden", overridden, 2, 0),
                                               JS_FN("parseConfig", parseConfig, 1, 0),
                                               JS_FN("setSlot", setSlot, 3, 0),
                                               JS_FN("dispatcher", dispatcher, 0, 0),
                                               JS_FN("key", key, 2, 0),
                                               JS_FN("mouse", mouse, 1, 0),
                                               JS_FN("calledFromScript", calledFromScript, 0, 0),
                                               JS_FS_END};
    // The twins are installed only if the probe object could be defined.
    if (!defineTestObject(cx, global, "__ev", functions)) return;
    installNodeTwins(cx, global);
}

} // namespace kite::test
