/*
 * Passes touches from the event dispatcher to script objects. A register call makes a delegate,
 * adds its listener to the dispatcher, ties it to the script object and files it in one table
 * under that object. A touch then runs from the listener's lambda through the delegate to
 * ScriptingCore, with a number for its phase. Unregistering, registering the object again, removal
 * of its native and teardown all end in unregisterTouchDelegate. The last two functions turn an
 * event's touches into a script array and back.
 */
#include "bindings/manual/TouchDelegate.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualFailures.h"
#include "bindings/manual/NativeOf.h"
#include "bindings/manual/ObjectTable.h"

#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "bindings/manual/ManualHelpers.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

using kite::script::ObjectTable;
using kite::script::ScriptReference;

namespace {

// One delegate per script object. Never destroyed: the world's teardown empties it, possibly
// from an exit handler.
ObjectTable<JSTouchDelegate*>& delegates() {
    static auto* table = new ObjectTable<JSTouchDelegate*>();
    return *table;
}

kite::EventDispatcher* dispatcher() {
    // Null when there is no director, so that late cleanup does not create one; callers check for
    // it.
    return kite::Director::hasInstance() ? kite::Director::getInstance()->getEventDispatcher() : nullptr;
}

// Unregisters and forgets the object's delegate, if it has one.
void forget(JSObject* object) {
    JSTouchDelegate** found = delegates().find(object);
    if (!found) return;
    // Copied out because erasing the entry ends the life of the slot that found points to.
    JSTouchDelegate* delegate = *found;
    // Erased before the delegate is unregistered, so anything that step sets off finds the object
    // without a delegate.
    delegates().erase(object);
    delegate->unregisterTouchDelegate();
}

void forgetAll() {
    for (auto& entry : delegates().takeAll()) entry.value->unregisterTouchDelegate();
}

// A delegate whose object's native dies goes with it.
void nativeRemoved(kite::Ref*, JSObject* object) {
    // The hook runs for natives of all kinds, so the common case of an empty table is dismissed
    // without a lookup.
    if (object && !delegates().empty()) forget(object);
}

void installHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ScriptingCore::addTeardownHook(&forgetAll);
    ScriptingCore::addNativeRemovalHook(&nativeRemoved);
}

// The new delegate of the object, replacing any earlier one.
void remember(JSContext* cx, JS::HandleObject object, JSTouchDelegate* delegate) {
    installHooks();
    // An object has at most one delegate: registering it as standard after targeted ends the
    // targeted one.
    forget(object);
    // If the table cannot take the object, the new delegate is unregistered at once. Otherwise its
    // listener would stay in the dispatcher with no entry through which to remove it.
    JSTouchDelegate** slot = delegates().findOrAdd(cx, object);
    if (slot)
        *slot = delegate;
    else
        delegate->unregisterTouchDelegate();
}

} // namespace

// Does not remove the listeners, whose lambdas hold a raw this, so unregisterTouchDelegate has to
// run before the last reference goes.
JSTouchDelegate::~JSTouchDelegate() = default;

void JSTouchDelegate::setJSObject(JS::HandleObject object) {
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue value(cx, JS::ObjectOrNullValue(object));
    _object = std::make_unique<ScriptReference>(value, "JSB_TouchDelegateTarget, target");
    _needsUnroot = object && !jsb_get_js_proxy(object);
}

// Null before setJSObject and after unregistering. The touch methods take that as having no target
// and do nothing.
JSObject* JSTouchDelegate::getJSObject() const {
    if (!_object) return nullptr;
    const JS::Value value = _object->get();
    return value.isObject() ? &value.toObject() : nullptr;
}

// Listens for touches one at a time. Without a dispatcher nothing is registered and no error is
// given. Calling it again swaps the listener rather than adding a second.
void JSTouchDelegate::registerTargetedDelegate(int priority, bool swallowsTouches) {
    kite::EventDispatcher* events = dispatcher();
    if (!events) return;
    if (_oneByOneListener) events->removeEventListener(_oneByOneListener);
    // Cleared at once, so that a failed create below does not leave a pointer to the listener just
    // removed.
    _oneByOneListener = nullptr;
    auto* listener = kite::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(swallowsTouches);
    // The lambdas keep the delegate by bare pointer and do not hold a reference; removeListeners
    // must therefore come before its destruction.
    listener->onTouchBegan = [this](kite::Touch* t, kite::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](kite::Touch* t, kite::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](kite::Touch* t, kite::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](kite::Touch* t, kite::Event* e) { onTouchCancelled(t, e); };
    events->addEventListenerWithFixedPriority(listener, priority);
    _oneByOneListener = listener;
}

// The counterpart for touches delivered as a group. It has its own listener member, so it leaves a
// one-by-one listener of the same delegate alone.
void JSTouchDelegate::registerStandardDelegate(int priority) {
    kite::EventDispatcher* events = dispatcher();
    if (!events) return;
    if (_allAtOnceListener) events->removeEventListener(_allAtOnceListener);
    _allAtOnceListener = nullptr;
    auto* listener = kite::EventListenerTouchAllAtOnce::create();
    if (!listener) return;
    using Touches = const std::vector<kite::Touch*>&;
    listener->onTouchesBegan = [this](Touches t, kite::Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](Touches t, kite::Event* e) { onTouchesMoved(t, e); };
    listener->onTouchesEnded = [this](Touches t, kite::Event* e) { onTouchesEnded(t, e); };
    listener->onTouchesCancelled = [this](Touches t, kite::Event* e) { onTouchesCancelled(t, e); };
    events->addEventListenerWithFixedPriority(listener, priority);
    _allAtOnceListener = listener;
}

// Without a dispatcher there is nothing to remove from, and the pointers are just cleared. Running
// it twice does no harm, since the second pass finds both null.
void JSTouchDelegate::removeListeners() {
    if (kite::EventDispatcher* events = dispatcher()) {
        if (_allAtOnceListener) events->removeEventListener(_allAtOnceListener);
        if (_oneByOneListener) events->removeEventListener(_oneByOneListener);
    }
    _allAtOnceListener = nullptr;
    _oneByOneListener = nullptr;
}

// The target goes first, so a touch that still arrives finds no object. The release comes last
// because it gives up the reference from new and may destroy the delegate. Call it once per
// delegate.
void JSTouchDelegate::unregisterTouchDelegate() {
    _object.reset();
    _needsUnroot = false;
    removeListeners();
    release();
}

bool JSTouchDelegate::onTouchBegan(kite::Touch* touch, kite::Event*) {
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JSObject* object = getJSObject();
    if (!cx || !object) return false;
    // Claimed only when the method returned the boolean true.
    JS::RootedValue result(cx, JS::NullValue());
    // The script may unregister its own object inside this call, which releases the delegate; the
    // extra reference keeps it alive until the call is over.
    retain();
    ScriptingCore::getInstance()->executeCustomTouchEvent(0, touch, object, result.address());
    release();
    // A method that returns 1 or a non-empty string does not claim the touch, and neither does one
    // that returns nothing.
    return result.isBoolean() && result.toBoolean();
}

// Writes a method that sends one touch on with its phase number and ignores what the script
// returns; only the began phase reads a result.
#define KITE_FORWARD_TOUCH(method, code)                                                                     \
    void JSTouchDelegate::method(kite::Touch* touch, kite::Event*) {                                         \
        if (JSObject* object = getJSObject())                                                                \
            ScriptingCore::getInstance()->executeCustomTouchEvent(code, touch, object);                      \
    }
// The numbers continue from the 0 that onTouchBegan sends, and the group methods below count the
// same way from 0 to 3.
KITE_FORWARD_TOUCH(onTouchMoved, 1)
KITE_FORWARD_TOUCH(onTouchEnded, 2)
KITE_FORWARD_TOUCH(onTouchCancelled, 3)
#undef KITE_FORWARD_TOUCH

#define KITE_FORWARD_TOUCHES(method, code)                                                                   \
    void JSTouchDelegate::method(const std::vector<kite::Touch*>& touches, kite::Event*) {                   \
        if (JSObject* object = getJSObject())                                                                \
            ScriptingCore::getInstance()->executeCustomTouchesEvent(code, touches, object);                  \
    }
KITE_FORWARD_TOUCHES(onTouchesBegan, 0)
KITE_FORWARD_TOUCHES(onTouchesMoved, 1)
KITE_FORWARD_TOUCHES(onTouchesEnded, 2)
KITE_FORWARD_TOUCHES(onTouchesCancelled, 3)
#undef KITE_FORWARD_TOUCHES

namespace kite::script {

size_t touchDelegateCount() {
    return delegates().size();
}

} // namespace kite::script

// Takes (priority, swallows, object). All arguments are checked before the delegate is made, so a
// bad call leaves an existing registration untouched.
bool js_kite_registerTargetedDelegate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3) return kite::manual::failCount(cx, argc, 3);
    int32_t priority = 0;
    if (!jsval_to_int32(cx, args[0], &priority) || !args[2].isObject())
        return JSB_MANUAL_ERROR(cx, "js_kite_registerTargetedDelegate", "Error processing arguments");
    // A number is cut to an integer first, so 2 swallows but 0.5 becomes 0 and does not. Values
    // that are neither boolean nor number count as false.
    const bool swallows = args[1].isBoolean() ? args[1].toBoolean()
                                              : args[1].isNumber() && JS::ToInt32(args[1].toNumber()) != 0;
    JS::RootedObject object(cx, &args[2].toObject());
    // The reference from new belongs to the table entry that remember makes, and
    // unregisterTouchDelegate gives it back.
    auto* delegate = new JSTouchDelegate();
    delegate->registerTargetedDelegate(priority, swallows);
    delegate->setJSObject(object);
    remember(cx, object, delegate);
    args.rval().setUndefined();
    return true;
}

// Takes (object) or (object, priority), with priority 1 when it is left out. The object comes
// first here, unlike in the targeted form.
bool js_kite_registerStandardDelegate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2) return kite::manual::failCount(cx, argc, 2);
    int32_t priority = 1;
    if (!args[0].isObject() || (argc == 2 && !jsval_to_int32(cx, args[1], &priority)))
        return JSB_MANUAL_ERROR(cx, "js_kite_registerStandardDelegate", "Error processing arguments");
    JS::RootedObject object(cx, &args[0].toObject());
    auto* delegate = new JSTouchDelegate();
    delegate->registerStandardDelegate(priority);
    delegate->setJSObject(object);
    remember(cx, object, delegate);
    args.rval().setUndefined();
    return true;
}

bool js_kite_unregisterTouchDelegate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return kite::manual::failCount(cx, argc, 1);
    // An argument that is no object, or an object without a delegate, is passed over without an
    // error, so scripts may unregister twice.
    if (args[0].isObject()) forget(&args[0].toObject());
    args.rval().setUndefined();
    return true;
}

bool js_kite_EventTouch_getTouches(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* event = kite::script::thisNativeOf<kite::EventTouch>(cx, args);
    if (!event)
        return JSB_MANUAL_ERROR(cx, "js_kite_EventTouch_getTouches",
                                "js_kite_EventTouch_getTouches : Invalid Native Object");
    if (argc != 0) {
        JS_ReportErrorUTF8(cx,
                           "js_kite_EventTouch_getTouches : wrong number of arguments: %d, was expecting %d",
                           int(argc), 0);
        return false;
    }
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return false;
    JS::RootedValue element(cx);
    uint32_t index = 0;
    for (kite::Touch* touch : event->getTouches()) {
        js_proxy* proxy = touch ? js_get_or_create_proxy<kite::Touch>(cx, touch) : nullptr;
        // A touch without a script object still takes its place as undefined, so array positions
        // match those in the event.
        element = proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::UndefinedValue();
        if (!JS_SetElement(cx, array, index++, element)) break;
    }
    args.rval().setObject(*array);
    return true;
}

// Replaces the event's touches with those in a script array. The event is changed only after the
// whole array has been read, so a failing element leaves it as it was.
bool js_kite_EventTouch_setTouches(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* event = kite::script::thisNativeOf<kite::EventTouch>(cx, args);
    if (!event)
        return JSB_MANUAL_ERROR(cx, "js_kite_EventTouch_setTouches",
                                "js_kite_EventTouch_setTouches : Invalid Native Object");
    if (argc != 1) {
        JS_ReportErrorUTF8(cx,
                           "js_kite_EventTouch_setTouches : wrong number of arguments: %d, was expecting %d",
                           int(argc), 1);
        return false;
    }
    bool isArray = false;
    uint32_t length = 0;
    if (!args[0].isObject()) return false;
    JS::RootedObject array(cx, &args[0].toObject());
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, &length))
        return false;
    std::vector<kite::Touch*> touches;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, array, i, &element)) return false;
        // Elements that are not touches are skipped and the rest close up: [a, null, b] with two
        // touches sets a list of two.
        if (auto* touch = kite::script::nativeOf<kite::Touch>(element)) touches.push_back(touch);
    }
    event->setTouches(touches);
    args.rval().setUndefined();
    return true;
}
