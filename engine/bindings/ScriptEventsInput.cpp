// Touches, mouse and keys to script methods. The touch and event objects are made for the call
// and unlinked after it.
#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"

#include "base/Event.h"
#include "base/Touch.h"

namespace {

// Gives back the object linked to the native, or makes and links one. A null native, or one for
// which no record could be made, becomes script null instead of failing the call. The value comes
// back unrooted, so a caller must store it in a rooted place before anything else allocates.
template <class T>
JS::Value objectOf(JSContext* cx, T* native) {
    js_proxy* proxy = native ? js_get_or_create_proxy<T>(cx, native) : nullptr;
    return proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue();
}

// Without a result pointer, only a call that returned the boolean true counts.
bool callMethod(ScriptingCore* core, js_proxy* record, const char* name, const JS::HandleValueArray& args,
                JS::Value* result) {
    // The outcome depends on `result`. A method returning 1 gives false without a result pointer,
    // since 1 is not the boolean true; with one, the same call gives the call's own success and
    // leaves the 1 for the caller to judge.
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue owner(cx, JS::ObjectOrNullValue(record->obj));
    JS::RootedValue value(cx);
    JS::Value* out = result ? result : value.address();
    const bool called =
        core->executeFunctionWithOwner(owner, name, unsigned(args.length()), args.begin(), out);
    return result ? called : called && value.isTrue();
}

// A rooted array of the touches' objects (null for one that cannot be made); the first store
// that fails ends it.
JSObject* touchArray(JSContext* cx, const std::vector<kite::Touch*>& touches) {
    // Starts at length 0 and grows as elements are set, so a failed store at index 2 leaves a
    // usable array of two.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) {
        // The exception is cleared here because the callers see just the null and go on to their
        // clean-up; left pending, it would surface in a later, unrelated call.
        JS_ClearPendingException(cx);
        return nullptr;
    }
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < touches.size(); ++i) {
        // A null touch still fills its place with null, so script indices match those of the
        // vector.
        element = objectOf(cx, touches[i]);
        if (!JS_SetElement(cx, array, i, element)) {
            JS_ClearPendingException(cx);
            break;
        }
    }
    return array;
}

// Runs over the whole vector, not over what reached the array: removeJSObject does nothing for a
// touch without a record, so a touch whose object was not made does no harm here.
void dropTouches(ScriptingCore* core, const std::vector<kite::Touch*>& touches) {
    for (kite::Touch* touch : touches)
        if (touch) core->removeJSObject(core->getGlobalContext(), touch);
}

void drop(ScriptingCore* core, kite::Ref* native) {
    if (native) core->removeJSObject(core->getGlobalContext(), native);
}

} // namespace

// False means that there is no world, that the native has no script object, or that callMethod
// judged the call negative.
bool ScriptingCore::handleTouchEvent(kite::Ref* native, int code, kite::Touch* touch, kite::Event* event,
                                     JS::Value* result) {
    if (!_cx || !_global) return false;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    bool ok = false;
    if (js_proxy* record = jsb_get_native_proxy(native)) {
        JS::RootedValueArray<2> args(_cx);
        // The first object sits in the rooted array before the second is made; making the second
        // may collect, and would otherwise free or move the first.
        args[0].set(objectOf(_cx, touch));
        args[1].set(objectOf(_cx, event));
        ok = callMethod(this, record, kite::script::touchMethodName(code), args, result);
    }
    // Done whether or not a method was called, and after the call, since the script still needs
    // the links to the natives while it runs.
    drop(this, touch);
    drop(this, event);
    return ok;
}

// Unlike the single touch, the answer here is whether the call succeeded: a method that returns
// false still gives true. The returned value is seen solely by a caller that passes `result`.
bool ScriptingCore::handleTouchesEvent(kite::Ref* native, int code, const std::vector<kite::Touch*>& touches,
                                       kite::Event* event, JS::Value* result) {
    if (!_cx || !_global) return false;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    bool ok = false;
    {
        // The array is made even for a native without a script object; the call is then skipped
        // and the touches' objects are dropped below.
        JS::RootedObject touchArrayRoot(_cx, touchArray(_cx, touches)); // "touchArray"
        js_proxy* record = jsb_get_native_proxy(native);
        if (record && touchArrayRoot) {
            JS::RootedValueArray<2> args(_cx);
            args[0].setObject(*touchArrayRoot);
            args[1].set(objectOf(_cx, event));
            JS::RootedValue value(_cx);
            JS::RootedValue owner(_cx, JS::ObjectOrNullValue(record->obj));
            ok = executeFunctionWithOwner(owner, kite::script::touchesMethodName(code), 2, args.begin(),
                                          result ? result : value.address());
        }
    }
    dropTouches(this, touches);
    drop(this, event);
    return ok;
}

bool ScriptingCore::handleMouseEvent(kite::Ref* native, int type, kite::Event* event, JS::Value* result) {
    if (!_cx || !_global) return false;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    bool ok = false;
    if (js_proxy* record = jsb_get_native_proxy(native)) {
        JS::RootedValue argument(_cx, objectOf(_cx, event));
        ok = callMethod(this, record, kite::script::mouseMethodName(type), JS::HandleValueArray(argument),
                        result);
    }
    drop(this, event);
    return ok;
}

// The method gets the key code and the event, in that order. Its return value is not collected, so
// a handler cannot report a key as consumed through it.
bool ScriptingCore::handleKeyboardEvent(kite::Ref* native, int keyCode, bool pressed, kite::Event* event) {
    if (!_cx || !_global) return false;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    js_proxy* record = jsb_get_native_proxy(native);
    // Nothing has been made for the event at this point, so this exit has nothing to drop.
    if (!record) return false;
    JS::RootedValueArray<2> args(_cx);
    args[0].setInt32(keyCode);
    args[1].set(objectOf(_cx, event));
    JS::RootedValue owner(_cx, JS::ObjectOrNullValue(record->obj));
    const bool ok =
        executeFunctionWithOwner(owner, pressed ? "onKeyPressed" : "onKeyReleased", 2, args.begin(), nullptr);
    drop(this, event);
    return ok;
}

// Calls the touch method on a script object given directly, without going through a native's
// record, and passes the touch alone. It returns true on each path, even without a world or with a
// null object, so callers cannot learn from it whether the method ran.
bool ScriptingCore::executeCustomTouchEvent(int code, kite::Touch* touch, JSObject* object,
                                            JS::Value* result) {
    if (!_cx || !_global) return true;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    if (object) {
        // Rooted before objectOf runs, because making the touch's object may move or collect the
        // target.
        JS::RootedValue owner(_cx, JS::ObjectValue(*object));
        JS::RootedValue argument(_cx, objectOf(_cx, touch));
        executeFunctionWithOwner(owner, kite::script::touchMethodName(code), 1, argument.address(), result);
    }
    drop(this, touch);
    return true;
}

bool ScriptingCore::executeCustomTouchesEvent(int code, const std::vector<kite::Touch*>& touches,
                                              JSObject* object) {
    if (!_cx || !_global) return true;
    JS::RootedObject global(_cx, _global);
    JSAutoRealm realm(_cx, global);
    {
        // Rooted before touchArray allocates. The raw `object` may be stale afterwards, so from
        // there on it is just tested for null and the call uses `owner`.
        JS::RootedValue owner(_cx, JS::ObjectOrNullValue(object));
        JS::RootedObject touchArrayRoot(_cx, touchArray(_cx, touches)); // "touchArray"
        if (object && touchArrayRoot) {
            JS::RootedValue argument(_cx, JS::ObjectValue(*touchArrayRoot));
            executeFunctionWithOwner(owner, kite::script::touchesMethodName(code), 1, argument.address());
        }
    }
    dropTouches(this, touches);
    return true;
}
