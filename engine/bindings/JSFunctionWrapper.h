#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

// A script function and the object it is called on, held by native code inside an engine
// callback (share one through a std::shared_ptr between the callback's copies). Both stay rooted
// ("JSFunctionWrapper") while the wrapper lives; a teardown or restart of the script world
// neuters them, after which invoke returns false and touches nothing. Main thread only.
class JSFunctionWrapper {
public:
    // thisObject may be null (a sloppy function then runs on the global); the function is not
    // checked.
    JSFunctionWrapper(JSContext* cx, JSObject* thisObject, JS::HandleValue function);
    JSFunctionWrapper(const JSFunctionWrapper&) = delete;
    JSFunctionWrapper& operator=(const JSFunctionWrapper&) = delete;

    // Calls the function in the host global's realm. False when neutered or when the call
    // failed; a script exception stays pending (the caller reports it).
    bool invoke(const JS::HandleValueArray& args, JS::MutableHandleValue result);
    // argv must be rooted (a JS::RootedValueArray, a call's arguments).
    bool invoke(unsigned argc, const JS::Value* argv, JS::MutableHandleValue result);

    bool isNeutered() const { return _values.isNeutered(); }
    // Null once neutered: the context it was made with may be gone, so check before rooting.
    JSContext* getContext() const { return isNeutered() ? nullptr : _cx; }
    // Undefined once neutered.
    JS::Value getFunction() const { return _values.get(); }
    // Null once neutered.
    JSObject* getThisObject() const {
        const JS::Value value = _values.getSecond();
        return value.isObject() ? &value.toObject() : nullptr;
    }

private:
    JSContext* _cx;
    // The function, and the this object (or null) as the second value.
    kite::script::ScriptReference _values;
};
