// The Node table's rows against empty natives of the same argument count in the same script
// loop, in paired rounds by thread CPU time (PairedRounds.h); getChildren's first and later calls;
// getParent with few and many live proxies.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/modules/core/CoreModule.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

namespace node_table_bench {

// Small enough that each position set, up to 9999, is exact in a float.
constexpr int kPerFrame = 10000;
constexpr int kGetterCalls = 1000000;
constexpr int kParentCalls = 100000;

// The loops return what the checks need: getX gives the last value read, or the count when the
// native returned nothing; parents counts the calls that found a parent; children gives the length
// of the last array. Nodes made by keep are retained and stored in `kept`, so they stay alive
// along with their script objects.
const char* const kScript = R"JS(
var nodeBench = { node: new cc.Node(), floor: { setPositionX: __nodeBench.empty1, getPositionX: __nodeBench.empty0,
                                               getParent: __nodeBench.empty0, getChildren: __nodeBench.empty0 } };
nodeBench.node.retain();
var child = new cc.Node();
nodeBench.node.addChild(child);
nodeBench.child = child;
function setX(o, n) { var i = 0; for (; i < n; ++i) o.setPositionX(i); return i; }
function getX(o, n) { var x, i = 0; for (; i < n; ++i) x = o.getPositionX(); return x === undefined ? i : x; }
function parents(o, n) { var p = null, k = 0; for (var i = 0; i < n; ++i) if ((p = o.getParent())) ++k; return k; }
function children(o, n) { var c = null; for (var i = 0; i < n; ++i) c = o.getChildren(); return c.length; }
var kept = [];
function keep(n) { for (var i = 0; i < n; ++i) { var k = new cc.Node(); k.retain(); kept.push(k); } }
var big = new cc.Node();
big.retain();
)JS";

// Does its work once and then returns the same core. `__nodeBench` is defined before kScript runs,
// because the script reads the empty natives as it loads.
ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startScriptHost();
        static const JSFunctionSpec natives[] = {JS_FN("empty0", kite::bench::emptyNative, 0, 0),
                                                 JS_FN("empty1", kite::bench::emptyNative, 1, 0), JS_FS_END};
        kite::bench::defineNatives("__nodeBench", natives);
        instance->executeString(kScript);
        return instance;
    }();
    return core;
}

void BM_NodeSetPositionXVsEmptyNative(benchmark::State& state) {
    host();
    // The native node behind the script object, used to see that the script's calls reached it. It
    // can be null, which the check treats as a failure.
    auto* scripted = kite::bench::scriptNative<kite::Node>("nodeBench.node");
    kite::bench::pairedScriptLoop(state, "setX", "nodeBench.node", "nodeBench.floor", kPerFrame,
                                  [scripted](JS::HandleValue result) {
                                      return result.isNumber() && result.toNumber() == kPerFrame &&
                                             scripted && scripted->getPositionX() == float(kPerFrame - 1);
                                  });
    // A separate node with no script object, so this loop measures the plain C++ setter.
    kite::Node node;
    const double start = kite::bench::threadCpuSeconds();
    for (int i = 0; i < kPerFrame; ++i) node.setPositionX(float(i));
    benchmark::DoNotOptimize(node.getPositionX());
    state.counters["cpp_call_ns"] = (kite::bench::threadCpuSeconds() - start) * 1e9 / kPerFrame;
}
BENCHMARK(BM_NodeSetPositionXVsEmptyNative)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NodeGetPositionXVsEmptyNative(benchmark::State& state) {
    host();
    auto* scripted = kite::bench::scriptNative<kite::Node>("nodeBench.node");
    // 7.5 is exact in both float and double, so it comes back to script unchanged, and it cannot
    // be confused with the loop count that the floor returns.
    if (scripted) scripted->setPositionX(7.5f);
    kite::bench::pairedScriptLoop(state, "getX", "nodeBench.node", "nodeBench.floor", kGetterCalls,
                                  kite::bench::returns(7.5));
}
BENCHMARK(BM_NodeGetPositionXVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// getChildren on 10,000 children: the first call makes their objects, later calls find them.
void BM_NodeGetChildrenFirstAndLater(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue big(cx, kite::bench::scriptValue("big"));
    if (!big.isObject()) return state.SkipWithError("the benchmark script did not run");
    // Overwritten in each iteration, so the counters show the last one.
    double first = 0, later = 0;
    for (auto _ : state) {
        // Starts each iteration again with exactly 10,000 new children. This is setup and stays
        // out of the reported time.
        kite::bench::scriptValue(
            "big.removeAllChildren(); for (var i = 0; i < 10000; ++i) big.addChild(cc.Node.create());");
        JS::RootedObject global(cx, host()->getGlobalObject());
        JSAutoRealm realm(cx, global);
        // Drop the children's objects made by create: the first getChildren makes them anew.
        for (kite::Node* child :
             static_cast<kite::Node*>(jsb_get_js_proxy(&big.toObject())->ptr)->getChildren())
            if (js_proxy* proxy = jsb_get_native_proxy(child)) jsb_remove_proxy(proxy, nullptr);
        // The order of these two calls is the measurement: the first has to make the children's
        // objects, and the second finds them already made.
        first = kite::bench::timedScriptCall(state, "children", big, 1, kite::bench::returns(10000));
        later = kite::bench::timedScriptCall(state, "children", big, 1, kite::bench::returns(10000));
        // Only the first call counts as the iteration's time; the later one is shown as a counter.
        state.SetIterationTime(first);
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["later_ms"] = later * 1e3;
}
BENCHMARK(BM_NodeGetChildrenFirstAndLater)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// getParent with 10^3 and then 10^5 live proxies: the look-up does not grow with their number.
void BM_NodeGetParentFewAndManyProxies(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue child(cx, kite::bench::scriptValue("nodeBench.child"));
    // Tops the list up to a total: from an empty list this adds 1,000 nodes, and the call further
    // down then adds 99,000 to reach 100,000.
    kite::bench::scriptValue("keep(1000 - kept.length)");
    double few = 0, many = 0;
    if (!child.isObject()) return state.SkipWithError("the benchmark script did not run");
    for (auto _ : state) few = kite::bench::timedScriptCall(state, "parents", child, kParentCalls);
    kite::bench::scriptValue("keep(100000 - kept.length)");
    // Runs after the benchmark's own loop has ended, so it adds nothing to the reported time. The
    // lowest of five passes is kept; the first is compared with 1e9, since the starting 0 would
    // otherwise win.
    for (int i = 0; i < 5; ++i)
        many = std::min(i ? many : 1e9, kite::bench::timedScriptCall(state, "parents", child, kParentCalls));
    state.counters["few_ns"] = few * 1e9 / kParentCalls;
    state.counters["many_ns"] = many * 1e9 / kParentCalls;
    state.counters["many_to_few"] = many / few;
    // Printed for comparison with many_to_few. No ratio target is registered for this benchmark.
    state.counters["target_ratio"] = 1.2;
}
BENCHMARK(BM_NodeGetParentFewAndManyProxies)->Iterations(5)->Unit(benchmark::kMillisecond);

// The names include the iteration counts, so they must follow any change to the registrations
// above.
const bool kNodeTableTargets =
    kite::bench::addRatioTarget(
        {"BM_NodeSetPositionXVsEmptyNative/iterations:20/manual_time", "", 2.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_NodeGetPositionXVsEmptyNative/iterations:6/manual_time", "", 2.0, 0, true});

} // namespace node_table_bench
