/*
 * Lets script functions run as engine callbacks, from call-function actions and from menu items.
 * For an action, the arguments go into a wrapper captured by a C++ callable; when that runs, it
 * enters the global's realm and calls the function with the node's script object. The function and
 * its this are also stored in reserved slots 0 and 1 of the action's object. For menu items only
 * the slots are written here, on a script object that is made first if the item has none.
 */
#include "bindings/manual/CallFuncBindings.h"

#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/CallbackWrapper.h"
#include "bindings/manual/ManualFailures.h"
#include "bindings/manual/NativeOf.h"

#include "actions/CallFunc.h"
#include "actions/menus/MenuItem.h"

#include <memory>

namespace {

using SharedWrapper = std::shared_ptr<JSCallbackWrapper>;

// The wrapper of a CallFunc's arguments; deleted with the last callable that holds it.
SharedWrapper wrapperOf(const JS::CallArgs& args) {
    // The deleter gives up the wrapper's creation reference through release(), since the wrapper
    // is a counted Ref; a plain delete would bypass that count.
    SharedWrapper wrapper(new JSCallbackWrapper(), [](JSCallbackWrapper* made) { made->release(); });
    wrapper->setJSCallbackFunc(args[0]);
    if (args.length() >= 2) wrapper->setJSCallbackThis(args[1]);
    if (args.length() >= 3) wrapper->setJSExtraData(args[2]);
    return wrapper;
}

// Calls the function with the node's object (and the data when there is some).
void runCallback(const SharedWrapper& wrapper, kite::Node* node) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    // Without a context or a global there is nothing to call into, so the callback is dropped
    // without an error.
    if (!cx || !core->getGlobalObject()) return;
    JS::RootedObject global(cx, core->getGlobalObject());
    // The call comes from native code, which need not have entered a realm; making the node's
    // object and calling the function both need one.
    JSAutoRealm realm(cx, global);
    JS::RootedValue function(cx, wrapper->getJSCallbackFunc());
    if (function.isUndefined()) return;
    JS::RootedValue thisValue(cx, wrapper->getJSCallbackThis());
    // Anything but an object is passed as null: a this of 5, or one never given, reaches the
    // function as null.
    if (!thisValue.isObject()) thisValue.setNull();
    JS::RootedValueArray<2> arguments(cx);
    js_proxy* proxy = node ? js_get_or_create_proxy<kite::Node>(cx, node) : nullptr;
    // A missing node still takes up the first argument, as null, so the data keeps its place as
    // the second.
    arguments[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    arguments[1].set(wrapper->getJSExtraData());
    // Undefined data is left out, so the function sees arguments.length 1. Null data counts as
    // data and gives 2.
    const unsigned count = arguments[1].isUndefined() ? 1 : 2;
    core->executeJSFunctionWithThisObj(thisValue, function, count, arguments.begin());
}

// The capture is by value because a std::function can be copied: the copies share one wrapper and
// keep it alive.
std::function<void(kite::Node*)> callableOf(const SharedWrapper& wrapper) {
    return [wrapper](kite::Node* node) { runCallback(wrapper, node); };
}

// Slot 0 keeps the function, slot 1 its this, for as long as the object lives.
void keepInSlots(JS::HandleObject object, const JS::CallArgs& args) {
    ScriptingCore* core = ScriptingCore::getInstance();
    core->setReservedSlot(0, object, args[0]);
    // Without a second argument slot 1 keeps what it held. That does not affect the call, which
    // takes its this from the wrapper.
    if (args.length() >= 2) core->setReservedSlot(1, object, args[1]);
}

bool failCallFuncCount(JSContext* cx) {
    JS_ReportErrorUTF8(cx, "Invalid number of arguments");
    return false;
}

} // namespace

bool js_callFunc(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3) return failCallFuncCount(cx);
    kite::CallFuncN* action = kite::CallFuncN::create(callableOf(wrapperOf(args)));
    // The action is a CallFuncN, so that its callable receives the node, but its script object is
    // requested as a CallFunc.
    js_proxy* proxy = action ? js_get_or_create_proxy<kite::CallFunc>(cx, action) : nullptr;
    // Failing to make the action or its object raises nothing; the script gets null.
    if (!proxy || !proxy->obj) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject object(cx, proxy->obj);
    keepInSlots(object, args);
    args.rval().setObject(*object);
    return true;
}

// Takes the same arguments as js_callFunc, but puts the new callable into the action behind `this`
// instead of creating one.
bool js_kite_CallFunc_initWithFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3) return failCallFuncCount(cx);
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    auto* action = kite::script::nativeOf<kite::CallFuncN>(self);
    if (!action) return JSB_MANUAL_ERROR(cx, "js_kite_CallFunc_initWithFunction", "Invalid Native Object");
    action->initWithFunction(callableOf(wrapperOf(args)));
    keepInSlots(self, args);
    args.rval().setUndefined();
    return true;
}

JSObject* bindMenuItem(JSContext* cx, kite::MenuItem* item, const char* fallbackType,
                       JS::HandleValue callback, JS::HandleValue thisValue) {
    if (!item) return nullptr;
    js_proxy* proxy = jsb_get_native_proxy(item);
    if (!proxy) {
        // typeid on the dereferenced item gives the dynamic type, so an item of a registered
        // subclass gets that subclass's prototype. The fallback only picks the class; the proxy is
        // still recorded under the dynamic name.
        const char* typeName = typeid(*item).name();
        js_type_class* typeClass = jsb_find_type_class(typeName);
        if (!typeClass) typeClass = jsb_find_type_class(fallbackType);
        if (!typeClass) return nullptr;
        // Rooted because creating the object can trigger a garbage collection.
        JS::RootedObject proto(cx, typeClass->proto);
        JS::RootedObject made(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));
        if (!made) return nullptr;
        proxy = jsb_new_proxy(item, made, typeName);
    }
    JS::RootedObject object(cx, proxy->obj);
    ScriptingCore* core = ScriptingCore::getInstance();
    if (!callback.isUndefined()) core->setReservedSlot(0, object, callback);
    if (!thisValue.isUndefined()) core->setReservedSlot(1, object, thisValue);
    return object;
}

bool js_kite_setCallback(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d or %d", int(argc), 1, 2);
        return false;
    }
    // Refused here because bindMenuItem skips an undefined callback, which would silently leave
    // the earlier one in place.
    if (args[0].isUndefined()) {
        JS_ReportErrorUTF8(cx, "The callback function is undefined.");
        return false;
    }
    auto* item = kite::script::thisNativeOf<kite::MenuItem>(cx, args);
    if (!item) {
        JS_ReportErrorUTF8(cx, "Invalid Native Object");
        return false;
    }
    // Undefined when only the function was given; bindMenuItem then leaves slot 1 as it is.
    JS::RootedValue thisValue(cx, args.get(1));
    bind_menu_item(cx, item, args[0], thisValue);
    args.rval().setUndefined();
    return true;
}
