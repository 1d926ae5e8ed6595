// The script host's proxy tables against the bare engine calls they wrap.
#include "Targets.h"

#include "base/FileUtils.h"
#include "base/ScriptEngineManager.h"
#include "base/linux/Folders.h"
#include "bindings/Bytecode.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Adds nothing to Ref but a type of its own, whose typeid name makeLoopObjects() uses to find the
// registered class.
class BenchNative : public kite::Ref {};

// One reserved slot and no class operations, so these objects have no finalizer to run when they
// are collected.
const JSClass kBenchClass = {"BenchNative", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                             nullptr,       &kite::script::kBoundClassExtension, nullptr};

ScriptingCore* host() {
    // The engine is set up on the first call only, and later calls return the same instance. The
    // context is fetched after start(), and the class is registered before the pointer is handed
    // out, so callers can make proxies for BenchNative at once.
    static ScriptingCore* core = [] {
        ScriptingCore* instance = ScriptingCore::getInstance();
        kite::ScriptEngineManager::getInstance()->setScriptEngine(instance);
        instance->start();
        JSContext* cx = instance->getGlobalContext();
        // Rooted, because the registration that follows may allocate and so collect.
        JS::RootedObject proto(cx, JS_NewPlainObject(cx));
        jsb_register_type_class<BenchNative>(&kBenchClass, proto, nullptr);
        return instance;
    }();
    return core;
}

// Objects made into one traced vector: what a proxy costs at least.
void BM_BareObjectsIntoTracedVector(benchmark::State& state) {
    JSContext* cx = host()->getGlobalContext();
    const int count = static_cast<int>(state.range(0));
    JS::RootedObject proto(cx, JS_NewPlainObject(cx));
    for (auto _ : state) {
        // A new vector for each iteration. Its root ends with the iteration, so the objects of
        // earlier passes can be collected instead of piling up.
        JS::PersistentRooted<JS::GCVector<JSObject*>> objects(cx, JS::GCVector<JSObject*>(cx));
        if (!objects.reserve(size_t(count))) state.SkipWithError("out of memory");
        for (int i = 0; i < count; ++i)
            objects.infallibleAppend(JS_NewObjectWithGivenProto(cx, &kBenchClass, proto));
        benchmark::DoNotOptimize(objects.length());
    }
    // Targets compare times per item. That matters where the counts differ, as when
    // BM_ProxyReachAgain/1000 is set against BM_ProxyFirstReach/100000.
    state.counters["items"] = double(count);
}
BENCHMARK(BM_BareObjectsIntoTracedVector)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first reach of natives: a new object, linked.
void BM_ProxyFirstReach(benchmark::State& state) {
    JSContext* cx = host()->getGlobalContext();
    const int count = static_cast<int>(state.range(0));
    std::vector<BenchNative*> natives;
    // The natives are made before the loop, so their allocation is not part of the figure.
    for (int i = 0; i < count; ++i) natives.push_back(new BenchNative);
    for (auto _ : state) {
        for (BenchNative* native : natives) benchmark::DoNotOptimize(js_get_or_create_proxy(cx, native));
        // Unlinks the natives with the clock stopped. Without this only the first iteration would
        // make objects, and later ones would measure what BM_ProxyReachAgain does.
        state.PauseTiming();
        for (BenchNative* native : natives) host()->removeJSObject(cx, native);
        state.ResumeTiming();
    }
    for (BenchNative* native : natives) native->release();
    state.counters["items"] = double(count);
}
BENCHMARK(BM_ProxyFirstReach)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reaching linked natives again: the native's own back-pointer.
void BM_ProxyReachAgain(benchmark::State& state) {
    JSContext* cx = host()->getGlobalContext();
    const int count = static_cast<int>(state.range(0));
    std::vector<BenchNative*> natives;
    for (int i = 0; i < count; ++i) {
        natives.push_back(new BenchNative);
        // Links each native before the timed loop, so that every call in the loop finds an
        // existing proxy.
        js_get_or_create_proxy(cx, natives.back());
    }
    for (auto _ : state)
        for (BenchNative* native : natives) benchmark::DoNotOptimize(js_get_or_create_proxy(cx, native));
    for (BenchNative* native : natives) native->release();
    state.counters["items"] = double(count);
}
BENCHMARK(BM_ProxyReachAgain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Full collections with the same objects held by persistent roots, and linked.
void BM_FullGCWithPersistentRoots(benchmark::State& state) {
    JSContext* cx = host()->getGlobalContext();
    JS::RootedObject proto(cx, JS_NewPlainObject(cx));
    // Each root has its own heap allocation, so a growing vector moves pointers and leaves the
    // registered roots where they are.
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> roots;
    for (int i = 0; i < 100000; ++i)
        roots.push_back(std::make_unique<JS::PersistentRootedObject>(
            cx, JS_NewObjectWithGivenProto(cx, &kBenchClass, proto)));
    // The roots keep all 100,000 objects alive, so each collection has the same live set to mark.
    for (auto _ : state) JS_GC(cx);
}
BENCHMARK(BM_FullGCWithPersistentRoots)->Unit(benchmark::kMillisecond);

void BM_FullGCWithLinkedObjects(benchmark::State& state) {
    JSContext* cx = host()->getGlobalContext();
    std::vector<BenchNative*> natives;
    // The count equals that of BM_FullGCWithPersistentRoots. Neither of the two sets an "items"
    // counter, so their times compare fairly only while both hold the same number of objects.
    for (int i = 0; i < 100000; ++i) {
        natives.push_back(new BenchNative);
        js_get_or_create_proxy(cx, natives.back());
    }
    for (auto _ : state) JS_GC(cx);
    for (BenchNative* native : natives) native->release();
}
BENCHMARK(BM_FullGCWithLinkedObjects)->Unit(benchmark::kMillisecond);

// require of a 1 MB script, from bytecode and from source.
std::string bigScriptFolder() {
    static const std::string folder = [] {
        // The process id keeps two runs at the same time from writing to one folder.
        const std::string dir = "/tmp/kite-bench-script-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(dir);
        // The stream closes when the lambda returns, so the script is complete on disk before a
        // caller gets the folder.
        std::ofstream out(dir + "big.js");
        // Writes whole functions until the file has reached 1,048,576 bytes, so it ends slightly
        // above that. The index in the name and in the factor makes each function different from
        // the others.
        for (int i = 0; out.tellp() < 1 << 20; ++i)
            out << "function f" << i << "(a, b) { var s = 0; for (var k = a; k < b; ++k) s += k * " << i
                << "; return s; }\n";
        return dir;
    }();
    return folder;
}

void requireBig(benchmark::State& state, bool bytecode) {
    const std::string folder = bigScriptFolder();
    kite::platform::setFolders("", folder);
    // Drops entries cached under the former folders, so that "big.js" is looked up in the new one.
    kite::FileUtils::getInstance()->purgeCachedEntries();
    std::string error;
    // The short circuit keeps the source run from writing bytecode. The .jsc lies beside the
    // script under the same base name.
    if (bytecode && !kite::script::writeBytecodeFile(host()->getGlobalContext(), folder + "big.js",
                                                     folder + "big.jsc", &error))
        state.SkipWithError(error.c_str());
    // The bytecode benchmark may have left its file here, and with it in place the source run
    // could load bytecode. Removing a file that does not exist is no error.
    if (!bytecode) std::filesystem::remove(folder + "big.jsc");
    for (auto _ : state) {
        // Comes before each compile so that the script left by the previous iteration is not
        // reused. Its cost is inside the timed loop for both variants.
        host()->cleanScript("big.js");
        host()->compileScript("big.js");
    }
}
void BM_RequireBigFromBytecode(benchmark::State& state) {
    requireBig(state, true);
}
void BM_RequireBigFromSource(benchmark::State& state) {
    requireBig(state, false);
}
BENCHMARK(BM_RequireBigFromBytecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequireBigFromSource)->Unit(benchmark::kMillisecond);

// `this` to native in a script loop over 100,000 distinct objects, against a bare native.
bool bareNative(JSContext*, unsigned argc, JS::Value* vp) {
    // Returns true without looking at `this`, so a loop over it costs the script call alone. In
    // the script's sum true counts as 1.
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

bool thisToNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    // False with an exception pending is how a native reports failure to the engine, so the error
    // of computeThis is simply passed on.
    if (!args.computeThis(cx, &self)) return false;
    js_proxy* proxy = jsb_get_js_proxy(self);
    // The answer depends on the native pointer, so a call that finds none adds 0 to the script's
    // sum and loop() notices.
    args.rval().setBoolean(proxy && proxy->ptr);
    return true;
}

// Globals: bound (objects of the bound class) and linked (plain objects linked as a "ctor"
// does), each with methods bare() and native() on their prototype.
void makeLoopObjects(std::vector<BenchNative*>* natives) {
    JSContext* cx = host()->getGlobalContext();
    JS::RootedObject global(cx, host()->getGlobalObject());
    // The entry exists because host(), called above, has registered the class. Methods defined on
    // this prototype reach every object made for a BenchNative.
    JS::RootedObject proto(cx, jsb_find_type_class(typeid(BenchNative).name())->proto);
    JS_DefineFunction(cx, proto, "bare", bareNative, 0, 0);
    JS_DefineFunction(cx, proto, "native", thisToNative, 0, 0);
    JS::RootedObject bound(cx, JS::NewArrayObject(cx, 0));
    JS::RootedObject linked(cx, JS::NewArrayObject(cx, 0));
    // Linked objects do not have the bound class, so they need a prototype of their own with the
    // same two methods.
    JS::RootedObject plainProto(cx, JS_NewPlainObject(cx));
    JS_DefineFunction(cx, plainProto, "bare", bareNative, 0, 0);
    JS_DefineFunction(cx, plainProto, "native", thisToNative, 0, 0);
    for (uint32_t i = 0; i < 100000; ++i) {
        natives->push_back(new BenchNative);
        // Rooted at once, since defining the element may allocate and trigger a collection.
        JS::RootedObject object(cx, js_get_or_create_proxy(cx, natives->back())->obj);
        JS_DefineElement(cx, bound, i, object, 0);
        natives->push_back(new BenchNative);
        // A null class makes an ordinary object, so thisToNative() meets a `this` that is not of
        // kBenchClass.
        JS::RootedObject plain(cx, JS_NewObjectWithGivenProto(cx, nullptr, plainProto));
        // Ties the native to an object that already exists, where js_get_or_create_proxy() would
        // make one.
        jsb_new_proxy(natives->back(), plain, "BenchNative");
        JS_DefineElement(cx, linked, i, plain, 0);
    }
    // As properties of the global the arrays stay reachable, and with them their 100,000 elements
    // each. The scripts find them by these names.
    JS_DefineProperty(cx, global, "bound", bound, 0);
    JS_DefineProperty(cx, global, "linked", linked, 0);
}

void loop(benchmark::State& state, const char* script) {
    // Released at exit, before the script engine goes.
    struct Natives {
        std::vector<BenchNative*> list;
        ~Natives() {
            for (BenchNative* native : list) native->release();
        }
    };
    static Natives natives;
    // The first loop benchmark to run fills the list with 200,000 natives, two per index, and the
    // others reuse it.
    if (natives.list.empty()) makeLoopObjects(&natives.list);
    JSContext* cx = host()->getGlobalContext();
    JS::RootedObject global(cx, host()->getGlobalObject());
    for (auto _ : state) {
        // The script sets n back to 0 on every run, and its last expression, n, becomes the
        // result.
        JS::RootedValue result(cx, js_evaluate_string(cx, global, script));
        // Each call must have added 1. A single object without a native would give 99,999, and a
        // script that threw gives no number at all.
        if (!result.isNumber() || result.toNumber() != 100000) state.SkipWithError("a call found no native");
    }
    state.counters["items"] = 100000;
}
void BM_BareNativeLoop(benchmark::State& state) {
    // Walks the same array as BM_BoundThisToNativeLoop, so the two differ only in the native that
    // is called.
    loop(state, "var n = 0; for (var i = 0; i < bound.length; ++i) n += bound[i].bare(); n");
}
void BM_BoundThisToNativeLoop(benchmark::State& state) {
    loop(state, "var n = 0; for (var i = 0; i < bound.length; ++i) n += bound[i].native(); n");
}
void BM_LinkedThisToNativeLoop(benchmark::State& state) {
    loop(state, "var n = 0; for (var i = 0; i < linked.length; ++i) n += linked[i].native(); n");
}
BENCHMARK(BM_BareNativeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundThisToNativeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkedThisToNativeLoop)->Unit(benchmark::kMillisecond);

// Each entry gives candidate, baseline and highest ratio: 0.3 asks that reaching a linked native
// again takes at most three tenths of the first reach. Names include the Arg value, as in
// "/100000", and must follow any change to it.
const bool kTargets =
    kite::bench::addRatioTarget(
        {"BM_ProxyFirstReach/100000", "BM_BareObjectsIntoTracedVector/100000", 2.0}) &&
    kite::bench::addRatioTarget({"BM_ProxyReachAgain/100000", "BM_ProxyFirstReach/100000", 0.3}) &&
    kite::bench::addRatioTarget({"BM_ProxyReachAgain/1000", "BM_ProxyFirstReach/100000", 0.3}) &&
    kite::bench::addRatioTarget({"BM_FullGCWithLinkedObjects", "BM_FullGCWithPersistentRoots", 1.3}) &&
    kite::bench::addRatioTarget({"BM_RequireBigFromBytecode", "BM_RequireBigFromSource", 0.3}) &&
    kite::bench::addRatioTarget({"BM_BoundThisToNativeLoop", "BM_BareNativeLoop", 1.3}) &&
    kite::bench::addRatioTarget({"BM_LinkedThisToNativeLoop", "BM_BareNativeLoop", 2.0});

} // namespace
