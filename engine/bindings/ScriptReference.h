#pragma once

#include "bindings/MozJS.h"

namespace kite::script {

// A script value that native code holds beyond one call (a callback, its this object). Every
// reference registers itself; the host traces them all and neuters them before a world goes, so
// an engine object that outlives a restart holds nothing of the old world. A neutered reference
// holds undefined and calls nothing.
class ScriptReference {
public:
    // The name labels the root in traces (static text).
    explicit ScriptReference(JS::HandleValue value, const char* name = "script reference");
    // Two values held, traced and neutered together under one registration (a function and the
    // object it is called on).
    ScriptReference(JS::HandleValue value, JS::HandleValue second, const char* name);
    virtual ~ScriptReference();
    ScriptReference(const ScriptReference&) = delete;
    ScriptReference& operator=(const ScriptReference&) = delete;

    bool isNeutered() const { return _neutered; }
    // Undefined once neutered.
    JS::Value get() const { return _value; }
    // The second value; undefined when none was given or once neutered.
    JS::Value getSecond() const { return _second; }

    static void traceAll(JSTracer* trc);
    static void neuterAll();
    static size_t count();

protected:
    virtual void neuter();

private:
    // Slots traced as roots: they need no incremental barrier, and the post-write barrier (the
    // store buffer entry a minor collection updates them through) only while they hold a nursery
    // cell, so it is taken only then.
    static void store(JS::Value* slot, const JS::Value& next);

    JS::Value _value = JS::UndefinedValue();
    JS::Value _second = JS::UndefinedValue();
    const char* _name;
    size_t _index = 0;
    unsigned _pass = 0; // the last neuterAll pass that neutered it
    bool _neutered = false;
};

// A script function and the this object it is called with.
class ScriptCallback {
public:
    ScriptCallback(JS::HandleValue function, JS::HandleValue thisValue);

    // Calls the function in the host's context; false when neutered, when the host has no
    // context, or when the call threw (the exception is reported and cleared).
    bool call(const JS::HandleValueArray& args, JS::MutableHandleValue result);
    bool isNeutered() const { return _function.isNeutered(); }

private:
    ScriptReference _function;
    ScriptReference _this;
};

} // namespace kite::script
