#include "bindings/JSFunctionWrapper.h"

#include "bindings/ScriptingCore.h"

#include <optional>

namespace {

constexpr const char* kRootName = "JSFunctionWrapper";

JS::Value objectOrNull(JSObject* object) {
    return object ? JS::ObjectValue(*object) : JS::NullValue();
}

} // namespace

JSFunctionWrapper::JSFunctionWrapper(JSContext* cx, JSObject* thisObject, JS::HandleValue function)
    : _cx(cx), _values(function, JS::Rooted<JS::Value>(cx, objectOrNull(thisObject)), kRootName) {}

bool JSFunctionWrapper::invoke(const JS::HandleValueArray& args, JS::MutableHandleValue result) {
    // A neutered wrapper's context may be gone: nothing of it is touched.
    if (isNeutered() || !ScriptingCore::hasInstance()) return false;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSObject* global = core->getGlobalObject();
    if (!global || core->getGlobalContext() != _cx) return false;
    // Engine callbacks run in the host global's realm already: entered only when they do not.
    std::optional<JSAutoRealm> realm;
    if (JS::GetCurrentRealmOrNull(_cx) != JS::GetObjectRealmOrNull(global)) realm.emplace(_cx, global);
    JS::RootedValue function(_cx, _values.get());
    JS::RootedObject thisObject(_cx, getThisObject());
    ScriptingCore::ScriptEntry entry(core);
    return JS_CallFunctionValue(_cx, thisObject, function, args, result);
}

bool JSFunctionWrapper::invoke(unsigned argc, const JS::Value* argv, JS::MutableHandleValue result) {
    return invoke(JS::HandleValueArray::fromMarkedLocation(argc, argv), result);
}
