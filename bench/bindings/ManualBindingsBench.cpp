// The hand-written bindings against empty natives of the same argument count in the same script
// loop (and the property-list parse and local store against their engine calls), in paired
// rounds by thread CPU time (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/LocalStorage.h"
#include "base/PropertyList.h"
#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/LocalStorageScript.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/modules/core/CoreModule.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <string>

namespace manual_bindings_bench {

constexpr int kPerFrame = 10000;
constexpr int kPointCalls = 1000000;
// Each of these is one set and one get, so the 100 keys are gone through 200 times.
constexpr int kStoreCalls = 20000;

// Each floor object holds an empty native under the name the loop calls, so the same script
// function runs on both sides. The return values serve as checks: addPoints gives n for a right
// sum, -n when the call returned nothing and NaN for a wrong sum, which equals no expected value;
// store counts the reads that gave back "value".
const char* const kScript = R"JS(
var benchNode = __manualBench.node;
var floor = { setPosition: __manualBench.empty2, setPositionOne: __manualBench.empty1, pAdd: __manualBench.empty2,
              setItem: __manualBench.empty2, getItem: __manualBench.empty1 };
var numbers = { node: benchNode, floor: { setPosition: floor.setPosition } };
var structs = { node: benchNode, floor: { setPosition: floor.setPositionOne } };
var points = { cc: cc, floor: floor };
var stores = { store: sys.localStorage, floor: floor };
function setNumbers(o, n) { var i = 0; for (; i < n; ++i) o.setPosition(i, 2); return i; }
function setStructs(o, n) { var i = 0; for (; i < n; ++i) o.setPosition({ x: i, y: 2 }); return i; }
function addPoints(c, n) {
  var a = { x: 1, y: 2 }, b = { x: 3, y: 4 }, p, i = 0;
  for (; i < n; ++i) p = c.pAdd(a, b);
  return p === undefined ? -i : p.x === 4 && p.y === 6 ? i : NaN;
}
var keys = []; for (var k = 0; k < 100; ++k) keys.push("key" + k);
function store(s, n) {
  var found = 0;
  for (var i = 0; i < n; ++i) { s.setItem(keys[i % 100], "value"); if (s.getItem(keys[i % 100]) === "value") ++found; }
  return found;
}
var plistText = "";
function parsePlist(p, n) { var r; for (var i = 0; i < n; ++i) r = p.parse(plistText); return Object.keys(r).length; }
)JS";

kite::Node* g_node = nullptr;
std::string g_plist;
// Counted while makePlist builds the text and later compared with the parsed root's key count, so
// makePlist may run only once per process.
int g_entries = 0;

// A property list of about 1 MB: a dict of arrays of dicts of strings, integers and reals.
std::string makePlist() {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // The size is tested before an entry is added, so the text ends a little above 1,000,000
    // characters. The index in each key keeps the keys distinct, which makes g_entries equal to
    // the number of keys in the root dict.
    for (int i = 0; text.size() < 1000000; ++i, ++g_entries) {
        text += "<key>entry" + std::to_string(i) + "</key><array>";
        for (int j = 0; j < 8; ++j)
            text += "<dict><key>name</key><string>frame_" + std::to_string(j) +
                    ".png</string><key>x</key><integer>" + std::to_string(i * j) +
                    "</integer><key>scale</key><real>1.25</real><key>on</key><true/></dict>";
        text += "</array>";
    }
    return text + "</dict></plist>";
}

// Sets everything up on the first call and afterwards returns the same core. The order matters:
// `__manualBench` with its node and empty natives must exist before kScript runs, because the
// script reads them as it loads.
ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startScriptHost();
        JSContext* cx = instance->getGlobalContext();
        JS::RootedObject global(cx, instance->getGlobalObject());
        JSAutoRealm realm(cx, global);
        register_all_system(cx, global);
        // Both sides use one store in memory.
        kite::localStorageFree();
        kite::localStorageInit("");
        // Kept for the whole process: the script loops, the position check and the C++ loop all
        // use this one node.
        g_node = new kite::Node();
        JS::RootedObject bench(cx, JS_NewPlainObject(cx));
        JS_DefineFunction(cx, bench, "empty1", kite::bench::emptyNative, 1, 0);
        JS_DefineFunction(cx, bench, "empty2", kite::bench::emptyNative, 2, 0);
        js_proxy* proxy = js_get_or_create_proxy(cx, g_node);
        JS::RootedValue node(cx, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        JS_SetProperty(cx, bench, "node", node);
        JS::RootedValue benchValue(cx, JS::ObjectValue(*bench));
        JS_SetProperty(cx, global, "__manualBench", benchValue);
        instance->executeString(kScript);
        g_plist = makePlist();
        JS::RootedValue text(cx, JS::StringValue(JS_NewStringCopyN(cx, g_plist.data(), g_plist.size())));
        // Set after kScript has run, since the script itself assigns an empty string to
        // `plistText` and would wipe out the list.
        JS_SetProperty(cx, global, "plistText", text);
        return instance;
    }();
    return core;
}

// The set loops leave the node at (count - 1, 2).
kite::bench::LoopCheck leftAtLastPosition() {
    // The returned count alone would also be right for a call that did nothing, so the node's
    // position is compared as well. 9999 is exact in a float, which lets the comparison use ==.
    return [](JS::HandleValue result) {
        return result.isNumber() && result.toNumber() == kPerFrame &&
               g_node->getPosition() == kite::Vec2(float(kPerFrame - 1), 2);
    };
}

// The C++ call itself, per call.
double cppSetPositionNs() {
    // Total seconds become nanoseconds for one call: 0.00005 s over 10,000 calls gives 5 ns.
    const double start = kite::bench::threadCpuSeconds();
    for (int i = 0; i < kPerFrame; ++i) g_node->setPosition(float(i), 2.0f);
    // Reading the position back gives the loop a result the compiler must keep.
    benchmark::DoNotOptimize(g_node->getPosition());
    return (kite::bench::threadCpuSeconds() - start) * 1e9 / kPerFrame;
}

void BM_ScriptSetPositionNumbersVsEmptyNative(benchmark::State& state) {
    host();
    kite::bench::pairedScriptLoop(state, "setNumbers", "numbers.node", "numbers.floor", kPerFrame,
                                  leftAtLastPosition());
    // Reported beside the ratio and not part of it. It moves the same node, so it runs after the
    // checked rounds.
    state.counters["cpp_call_ns"] = cppSetPositionNs();
}
BENCHMARK(BM_ScriptSetPositionNumbersVsEmptyNative)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScriptSetPositionPointVsEmptyNative(benchmark::State& state) {
    host();
    // The object literal is made inside the shared loop, so its cost falls on both sides; what
    // differs is reading x and y from it and setting the position. The floor takes one argument
    // here, not two.
    kite::bench::pairedScriptLoop(state, "setStructs", "structs.node", "structs.floor", kPerFrame,
                                  leftAtLastPosition());
    state.counters["cpp_call_ns"] = cppSetPositionNs();
}
BENCHMARK(BM_ScriptSetPositionPointVsEmptyNative)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Both points are made once before the loop, so each pass measures reading two points and
// returning their sum, without the cost of building the inputs.
void BM_ScriptPAddVsEmptyNative(benchmark::State& state) {
    host();
    // The candidate's last sum must be (4, 6); the floor returns nothing.
    kite::bench::pairedScriptLoop(state, "addPoints", "points.cc", "points.floor", kPointCalls, {},
                                  kite::bench::returns(-kPointCalls));
}
BENCHMARK(BM_ScriptPAddVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScriptLocalStorageVsStoreCalls(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue s(cx, kite::bench::scriptValue("stores.store"));
    // The same names as the script's `keys`, built before the clock starts because the script also
    // builds its keys outside the timed call.
    std::vector<std::string> keys;
    for (int k = 0; k < 100; ++k) keys.push_back("key" + std::to_string(k));
    kite::bench::PairedRounds rounds(
        [&] { return kite::bench::timedScriptCall(state, "store", s, kStoreCalls); },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int i = 0; i < kStoreCalls; ++i) {
                kite::localStorageSetItem(keys[size_t(i % 100)], "value");
                // Keeps the compiler from dropping a read whose result is not used.
                benchmark::DoNotOptimize(kite::localStorageGetItem(keys[size_t(i % 100)]));
            }
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, kStoreCalls);
}
BENCHMARK(BM_ScriptLocalStorageVsStoreCalls)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScriptPlistParseVsPropertyListReader(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue parser(cx, kite::bench::scriptValue("cc.PlistParser.getInstance()"));
    kite::bench::PairedRounds rounds(
        [&] {
            // One parse for each timed call. The script returns the number of keys in the root
            // object, which must equal the entries that makePlist wrote.
            return kite::bench::timedScriptCall(state, "parsePlist", parser, 1,
                                                kite::bench::returns(double(g_entries)));
        },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            // Built inside the timed part but destroyed only after the return value is computed,
            // so freeing the parsed tree is not counted.
            kite::Value root;
            kite::plist::parse(g_plist.data(), g_plist.size(), root);
            benchmark::DoNotOptimize(root);
            return kite::bench::threadCpuSeconds() - start;
        });
    // The amount of work is given in bytes of text here, where the other benchmarks give a number
    // of calls.
    rounds.run(state, double(g_plist.size()));
}
BENCHMARK(BM_ScriptPlistParseVsPropertyListReader)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The names carry the iteration counts and must change along with the registrations above. The &&
// chain stops at the first call that returns false, leaving the later targets unregistered.
const bool kManualBindingsTargets =
    kite::bench::addRatioTarget(
        {"BM_ScriptSetPositionNumbersVsEmptyNative/iterations:20/manual_time", "", 3.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ScriptSetPositionPointVsEmptyNative/iterations:20/manual_time", "", 5.0, 0, true}) &&
    kite::bench::addRatioTarget({"BM_ScriptPAddVsEmptyNative/iterations:6/manual_time", "", 4.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ScriptLocalStorageVsStoreCalls/iterations:10/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ScriptPlistParseVsPropertyListReader/iterations:10/manual_time", "", 2.0, 0, true});

} // namespace manual_bindings_bench
