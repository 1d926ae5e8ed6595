// The script host's proxy tables, bytecode and roots against the bare engine calls they wrap.
// Each figure and its floor run in interleaved rounds (PairedRounds.h).
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/ScriptEngineManager.h"
#include "bindings/Bytecode.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace script_host_bench {

using kite::bench::PairedRounds;
using kite::bench::threadCpuSeconds;

constexpr int kObjects = 100000;

class BenchNative : public kite::Ref {};

const JSClass kBenchClass = {"BenchNative", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                             nullptr,       &kite::script::kBoundClassExtension, nullptr};

ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = ScriptingCore::getInstance();
        kite::ScriptEngineManager::getInstance()->setScriptEngine(instance);
        if (!instance->getGlobalContext()) instance->start();
        JSContext* cx = instance->getGlobalContext();
        JS::RootedObject proto(cx, JS_NewPlainObject(cx));
        jsb_register_type_class<BenchNative>(&kBenchClass, proto, nullptr);
        return instance;
    }();
    return core;
}

JSContext* context() {
    return host()->getGlobalContext();
}

// Natives released when the benchmark ends, before the script engine goes.
struct Natives {
    explicit Natives(int count) {
        for (int i = 0; i < count; ++i) list.push_back(new BenchNative);
    }
    ~Natives() {
        for (BenchNative* native : list) native->release();
    }
    Natives(const Natives&) = delete;
    Natives& operator=(const Natives&) = delete;
    std::vector<BenchNative*> list;
};

void unlinkAll(const Natives& natives) {
    for (BenchNative* native : natives.list) host()->removeJSObject(context(), native);
}

// The floor of proxies: objects made with JS_NewObjectWithGivenProto into one traced vector.
double bareObjectsIntoTracedVector(int count) {
    JSContext* cx = context();
    JS::RootedObject proto(cx, jsb_find_type_class(typeid(BenchNative).name())->proto);
    const double start = threadCpuSeconds();
    {
        JS::PersistentRooted<JS::GCVector<JSObject*>> objects(cx, JS::GCVector<JSObject*>(cx));
        if (!objects.reserve(size_t(count))) return 0;
        for (int i = 0; i < count; ++i)
            objects.infallibleAppend(JS_NewObjectWithGivenProto(cx, &kBenchClass, proto));
        benchmark::DoNotOptimize(objects.length());
    }
    return threadCpuSeconds() - start;
}

// The first reach of natives: a new object each, linked.
void BM_ScriptHostProxyFirstReachVsBareObjects(benchmark::State& state) {
    Natives natives(kObjects);
    JSContext* cx = context();
    PairedRounds rounds(
        [&] {
            const double start = threadCpuSeconds();
            for (BenchNative* native : natives.list)
                benchmark::DoNotOptimize(js_get_or_create_proxy(cx, native));
            const double seconds = threadCpuSeconds() - start;
            unlinkAll(natives);
            return seconds;
        },
        [&] { return bareObjectsIntoTracedVector(kObjects); });
    rounds.run(state, kObjects);
}
BENCHMARK(BM_ScriptHostProxyFirstReachVsBareObjects)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reaching linked natives again, with 1,000 or 100,000 links, against the first reach's floor
// (both per native: the loop over the linked natives runs until 100,000 reaches).
void BM_ScriptHostProxyReachAgainVsBareObjects(benchmark::State& state) {
    const int links = int(state.range(0));
    Natives natives(links);
    JSContext* cx = context();
    for (BenchNative* native : natives.list) js_get_or_create_proxy(cx, native);
    PairedRounds rounds(
        [&] {
            const double start = threadCpuSeconds();
            for (int reached = 0; reached < kObjects; reached += links)
                for (BenchNative* native : natives.list)
                    benchmark::DoNotOptimize(js_get_or_create_proxy(cx, native));
            return (threadCpuSeconds() - start) / kObjects;
        },
        [&] { return bareObjectsIntoTracedVector(kObjects) / kObjects; });
    rounds.run(state, 1);
    state.counters["links"] = links;
}
BENCHMARK(BM_ScriptHostProxyReachAgainVsBareObjects)
    ->Arg(1000)
    ->Arg(kObjects)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// `this` to native in a script loop over 100,000 distinct objects, against a bare native.
bool bareNative(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

bool thisToNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self)) return false;
    js_proxy* proxy = jsb_get_js_proxy(self);
    args.rval().setBoolean(proxy && proxy->ptr);
    return true;
}

// Globals: bound (objects of the bound class) and linked (plain objects linked as a "ctor"
// does), each with methods bare() and native() on their prototype.
void makeLoopObjects(std::vector<BenchNative*>* natives) {
    JSContext* cx = context();
    JS::RootedObject global(cx, host()->getGlobalObject());
    JS::RootedObject proto(cx, jsb_find_type_class(typeid(BenchNative).name())->proto);
    JS_DefineFunction(cx, proto, "bare", bareNative, 0, 0);
    JS_DefineFunction(cx, proto, "native", thisToNative, 0, 0);
    // Ordinary (enumerable) elements keep the arrays dense, as a script's own arrays are; others
    // would turn each a[i] into a look-up in a table of 100,000 properties that costs both
    // sides more than the call and evicts the objects the candidate reads.
    JS::RootedObject bound(cx, JS::NewArrayObject(cx, 0));
    JS::RootedObject linked(cx, JS::NewArrayObject(cx, 0));
    JS::RootedObject plainProto(cx, JS_NewPlainObject(cx));
    JS_DefineFunction(cx, plainProto, "bare", bareNative, 0, 0);
    JS_DefineFunction(cx, plainProto, "native", thisToNative, 0, 0);
    for (uint32_t i = 0; i < kObjects; ++i) {
        natives->push_back(new BenchNative);
        JS::RootedObject object(cx, js_get_or_create_proxy(cx, natives->back())->obj);
        JS_DefineElement(cx, bound, i, object, JSPROP_ENUMERATE);
        natives->push_back(new BenchNative);
        JS::RootedObject plain(cx, JS_NewObjectWithGivenProto(cx, nullptr, plainProto));
        jsb_new_proxy(natives->back(), plain, "BenchNative");
        JS_DefineElement(cx, linked, i, plain, JSPROP_ENUMERATE);
    }
    JS_DefineProperty(cx, global, "bound", bound, 0);
    JS_DefineProperty(cx, global, "linked", linked, 0);
    js_evaluate_string(cx, global, R"JS(
function loopBare(a) { var n = 0; for (var i = 0; i < a.length; ++i) n += a[i].bare(); return n; }
function loopNative(a) { var n = 0; for (var i = 0; i < a.length; ++i) n += a[i].native(); return n; }
)JS");
}

// The seconds of one loop; -1 when a call found no native.
double timedLoop(const char* function, const char* array) {
    // Released at exit, before the script engine goes.
    struct LoopNatives {
        std::vector<BenchNative*> list;
        ~LoopNatives() {
            for (BenchNative* native : list) native->release();
        }
    };
    static LoopNatives natives;
    if (natives.list.empty()) makeLoopObjects(&natives.list);
    JSContext* cx = context();
    JS::RootedObject global(cx, host()->getGlobalObject());
    JS::RootedValueArray<1> args(cx);
    if (!JS_GetProperty(cx, global, array, args[0])) return -1;
    JS::RootedValue result(cx);
    const double start = threadCpuSeconds();
    const bool ok = JS_CallFunctionName(cx, global, function, args, &result);
    const double seconds = threadCpuSeconds() - start;
    if (!ok) JS_ClearPendingException(cx);
    return ok && result.isNumber() && result.toNumber() == kObjects ? seconds : -1;
}

void loopAgainstBare(benchmark::State& state, const char* array) {
    bool missed = false;
    PairedRounds rounds(
        [&] {
            const double seconds = timedLoop("loopNative", array);
            missed = missed || seconds < 0;
            return seconds;
        },
        [&] { return timedLoop("loopBare", "bound"); });
    rounds.run(state, kObjects);
    if (missed) state.SkipWithError("a call found no native");
}
#define SCRIPT_HOST_LOOP(name, array)                                                                        \
    BENCHMARK_CAPTURE(loopAgainstBare, name, array)                                                          \
        ->Iterations(20)                                                                                     \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)
SCRIPT_HOST_LOOP(ScriptHostBoundThisToNativeVsBareNative, "bound");
SCRIPT_HOST_LOOP(ScriptHostLinkedThisToNativeVsBareNative, "linked");

// require of a 1 MB script, from shipped bytecode against its source compile.
std::string makeBigScriptFolder() {
    const std::string folder = [] {
        const std::string dir = "/tmp/kite-bench-script-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(dir);
        std::ofstream out(dir + "big.js");
        // Functions of a few hundred bytes, as a game's scripts have.
        for (int i = 0; out.tellp() < 1 << 20; ++i)
            out << "function f" << i << "(items, scale) {\n  var total = 0, names = [];\n"
                << "  for (var k = 0; k < items.length; ++k) {\n    var item = items[k];\n"
                << "    if (item.visible && item.tag !== " << i << ") total += item.width * scale;\n"
                << "    else names.push(\"f" << i << ":\" + item.name);\n  }\n"
                << "  return { total: total, names: names.join(\",\"), id: " << i << " };\n}\n";
        out.close();
        std::filesystem::copy_file(dir + "big.js", dir + "source.js",
                                   std::filesystem::copy_options::overwrite_existing);
        return dir;
    }();
    return folder;
}

double timedCompile(const char* path) {
    host()->cleanScript(path);
    const double start = threadCpuSeconds();
    host()->compileScript(path);
    const double seconds = threadCpuSeconds() - start;
    return host()->isScriptCached(path) ? seconds : 0;
}

void BM_ScriptHostRequireBytecodeVsSource(benchmark::State& state) {
    const std::string folder = makeBigScriptFolder();
    struct Removed {
        const std::string& folder;
        ~Removed() { std::filesystem::remove_all(folder); }
    } removed{folder};
    kite::platform::setFolders("", folder);
    kite::FileUtils::getInstance()->purgeCachedEntries();
    JSContext* cx = context();
    std::string error;
    if (!kite::script::writeBytecodeFile(cx, folder + "big.js", folder + "big.jsc", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The bytecode must decode, or the figure would time the source twice.
    std::ifstream in(folder + "big.jsc", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        JS::RootedObject global(cx, host()->getGlobalObject());
        JSAutoRealm realm(cx, global);
        if (!kite::script::decodeBytecode(cx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                          "big.jsc")) {
            state.SkipWithError("the bytecode does not decode");
            return;
        }
    }
    PairedRounds rounds([] { return timedCompile("big.js"); }, [] { return timedCompile("source.js"); });
    rounds.run(state, 1);
    host()->cleanScript("big.js");
    host()->cleanScript("source.js");
    state.counters["source_bytes"] = double(std::filesystem::file_size(folder + "big.js"));
}
BENCHMARK(BM_ScriptHostRequireBytecodeVsSource)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Collections with 100,000 objects held by their links, against the same objects held by
// JS::PersistentRooted: each step moves the objects' holders, then collects, then checks that
// every collection ran and every object is still held.
// A nursery collection traces every JS::PersistentRooted (the floor's 100,000 roots, some half a
// millisecond) but not the host's roots tracer: it needs no links to tenured objects, and young
// ones have roots of their own (ProxyRoots.h). The links' nursery collection is then only the
// nursery's own cost, a few microseconds (printed beside it, with nothing held), some 0.005 of
// its floor: the minor targets are suspect only under 1/1000, where the collection itself
// would have been skipped.
class HeldObjects {
public:
    explicit HeldObjects(bool boundClass) : _natives(kObjects) {
        JSContext* cx = context();
        JS::RootedObject proto(cx, jsb_find_type_class(typeid(BenchNative).name())->proto);
        for (int i = 0; i < kObjects; ++i)
            _roots.push_back(std::make_unique<JS::PersistentRootedObject>(
                cx,
                boundClass ? JS_NewObjectWithGivenProto(cx, &kBenchClass, proto) : JS_NewPlainObject(cx)));
        JS_GC(cx);
    }
    ~HeldObjects() { unlinkAll(_natives); }

    // Whether every object is still held: by its native's link, each found again from its
    // object, or by its root.
    bool held() const {
        if (!_roots.empty()) {
            for (const auto& root : _roots)
                if (!root->get()) return false;
            return _roots.size() == _natives.list.size();
        }
        for (BenchNative* native : _natives.list) {
            js_proxy* proxy = jsb_get_native_proxy(native);
            if (!proxy || !proxy->obj || jsb_get_js_proxy(proxy->obj) != proxy) return false;
        }
        return true;
    }

    void link() {
        if (_roots.empty()) return;
        for (size_t i = 0; i < _roots.size(); ++i) jsb_new_proxy(_natives.list[i], *_roots[i], "BenchNative");
        _roots.clear();
    }
    void root() {
        if (!_roots.empty()) return;
        JSContext* cx = context();
        for (BenchNative* native : _natives.list)
            _roots.push_back(
                std::make_unique<JS::PersistentRootedObject>(cx, jsb_get_native_proxy(native)->obj));
        unlinkAll(_natives);
    }

private:
    Natives _natives;
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> _roots;
};

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kMinorCollections = 20;

// Seconds per collection; -1 when a collection did not run (its young object stayed young).
double timedCollections(bool minor) {
    JSContext* cx = context();
    JS::RootedObject global(cx, host()->getGlobalObject());
    JS::RootedValue minorGC(cx);
    if (minor) {
        JS::RootedObject testing(cx, js::GetTestingFunctions(cx));
        if (!testing || !JS_GetProperty(cx, testing, "minorgc", &minorGC)) return -1;
        // The testing functions themselves leave the nursery before the timed collections.
        JS::RootedValue ignored(cx);
        JS_CallFunctionValue(cx, global, minorGC, JS::HandleValueArray::empty(), &ignored);
    }
    double seconds = 0;
    for (int i = 0; i < (minor ? kMinorCollections : 1); ++i) {
        // An empty nursery is not collected at all.
        JS::RootedObject young(cx, JS_NewPlainObject(cx));
        if (!young || JS::ObjectIsTenured(young)) return -1;
        JS::RootedValue ignored(cx);
        const double start = wallSeconds();
        if (minor)
            JS_CallFunctionValue(cx, global, minorGC, JS::HandleValueArray::empty(), &ignored);
        else
            JS_GC(cx);
        seconds += wallSeconds() - start;
        if (!JS::ObjectIsTenured(young)) return -1;
    }
    return seconds / (minor ? kMinorCollections : 1);
}

void collectionsAgainstRoots(benchmark::State& state, bool minor, bool boundClass) {
    // The nursery's own cost, for the minor figures.
    std::vector<double> empty;
    for (int i = 0; minor && i < 15; ++i) empty.push_back(timedCollections(minor));
    HeldObjects objects(boundClass);
    const auto collected = [&objects, minor] {
        const double seconds = timedCollections(minor);
        return objects.held() ? seconds : -1;
    };
    PairedRounds rounds(
        [&] {
            objects.link();
            return collected();
        },
        [&] {
            objects.root();
            return collected();
        });
    rounds.run(state, 1);
    if (minor) state.counters["nothing_held_ns"] = kite::bench::median(empty) * 1e9;
}
#define SCRIPT_HOST_GC(name, minor, boundClass, unit)                                                        \
    BENCHMARK_CAPTURE(collectionsAgainstRoots, name, minor, boundClass)                                      \
        ->Iterations(15)                                                                                     \
        ->UseManualTime()                                                                                    \
        ->Unit(unit)
SCRIPT_HOST_GC(ScriptHostMinorGCBoundLinksVsPersistentRooted, true, true, benchmark::kMicrosecond);
SCRIPT_HOST_GC(ScriptHostMinorGCCtorLinksVsPersistentRooted, true, false, benchmark::kMicrosecond);
SCRIPT_HOST_GC(ScriptHostFullGCBoundLinksVsPersistentRooted, false, true, benchmark::kMillisecond);
SCRIPT_HOST_GC(ScriptHostFullGCCtorLinksVsPersistentRooted, false, false, benchmark::kMillisecond);

// Targets that ask the candidate to beat its floor (a reach again against a first reach, bytecode
// against a compile) are suspect only far below their ceiling; others name their own bound.
bool paired(const char* run, double maxRatio, double suspectBelow = 0) {
    if (suspectBelow == 0) suspectBelow = maxRatio < 1 ? maxRatio / 30 : 0.5;
    return kite::bench::addRatioTarget({run, "", maxRatio, 0, true, suspectBelow});
}

// See the collections' comment above.
constexpr double kMinorSuspectBelow = 0.001;

const bool kScriptHostTargets =
    paired("BM_ScriptHostProxyFirstReachVsBareObjects/iterations:15/manual_time", 2.0) &&
    paired("BM_ScriptHostProxyReachAgainVsBareObjects/1000/iterations:15/manual_time", 0.3) &&
    paired("BM_ScriptHostProxyReachAgainVsBareObjects/100000/iterations:15/manual_time", 0.3) &&
    paired("loopAgainstBare/ScriptHostBoundThisToNativeVsBareNative/iterations:20/manual_time", 1.3) &&
    paired("loopAgainstBare/ScriptHostLinkedThisToNativeVsBareNative/iterations:20/manual_time", 2.0) &&
    paired("BM_ScriptHostRequireBytecodeVsSource/iterations:15/manual_time", 0.3) &&
    paired("collectionsAgainstRoots/ScriptHostMinorGCBoundLinksVsPersistentRooted/iterations:15/manual_time",
           1.3, kMinorSuspectBelow) &&
    paired("collectionsAgainstRoots/ScriptHostMinorGCCtorLinksVsPersistentRooted/iterations:15/manual_time",
           1.3, kMinorSuspectBelow) &&
    paired("collectionsAgainstRoots/ScriptHostFullGCBoundLinksVsPersistentRooted/iterations:15/manual_time",
           1.3) &&
    paired("collectionsAgainstRoots/ScriptHostFullGCCtorLinksVsPersistentRooted/iterations:15/manual_time",
           1.3);

} // namespace script_host_bench
