// What the script benchmarks share: the host started once per process with the core tables and
// the hand-written layer, and script loops timed in paired rounds against their floors.
#pragma once

#include "bindings/ScriptingCore.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace kite::bench {

// The script host, started and installed as the script engine (a world that exists is kept);
// `withTables` also registers the core binding tables and the hand-written layer on them, each
// when the world lacks it.
ScriptingCore* startScriptHost(bool withTables = true);
// The same with the ccui widget classes and their hand-written listeners registered once.
ScriptingCore* startUiScriptHost();

// A plain object of the natives set as the global `name`, where a benchmark script finds its floors.
void defineNatives(const char* name, const JSFunctionSpec* functions);

// A native that takes any arguments and returns undefined: the floor of a binding call.
bool emptyNative(JSContext* cx, unsigned argc, JS::Value* vp);

// A point made the way a hand-written native makes it: a plain object, then x and y defined by
// (pinned) id, enumerable and permanent. The floor of a binding call that returns a point.
bool handMadePoint(JSContext* cx, double x, double y, JS::MutableHandleValue result);

// x and y of an object read the way a hand-written native reads them: each field fetched by
// (pinned) id, then converted to a number. False for a non-object or a failed read.
bool handReadPoint(JSContext* cx, JS::HandleValue value, double* x, double* y);

// The value of a script expression evaluated in the host's global object.
JS::Value scriptValue(const char* expression);

// The native behind the object a script expression gives, or null.
void* scriptNativePointer(const char* expression);
template <typename T>
T* scriptNative(const char* expression) {
    return static_cast<T*>(scriptNativePointer(expression));
}

// What a timed script call must have returned, or found done after it; false ends the benchmark
// with an error, never a figure.
using LoopCheck = std::function<bool(JS::HandleValue result)>;

// The call returned the number `value` (a loop returns its count of calls, or a checksum).
LoopCheck returns(double value);

// Thread CPU seconds of the global function `fn`(target, count). A call that throws or whose
// value fails `check` (by default: it returned `count`) ends the benchmark with an error.
double timedScriptCall(benchmark::State& state, const char* fn, JS::HandleValue target, int count,
                       const LoopCheck& check = {});

// `fn`(candidate, count) against `fn`(floor, count) in paired rounds, both expressions evaluated
// once in the global object; each side's value must pass its check (by default: `count`).
void pairedScriptLoop(benchmark::State& state, const char* fn, const char* candidate, const char* floor,
                      int count, const LoopCheck& candidateCheck = {}, const LoopCheck& floorCheck = {});

} // namespace kite::bench
