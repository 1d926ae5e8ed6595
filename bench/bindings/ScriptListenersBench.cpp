// A custom event dispatched from C++ to 1,000 script listeners (added by the script with
// addCustomListener), in paired rounds by thread CPU time (PairedRounds.h), against the same event
// dispatched to 1,000 C++ listeners doing the same count, and against 1,000 C++ listeners calling
// the script's function themselves, bare, in the realm entered once. A script listener costs at
// least the dispatch plus one call into the script engine from C++ (the second floor), some eleven
// C++ listeners here; what the bindings add to that may be 1.3 times, so the first target is 15.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/EventCustom.h"
#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "core/EventDispatcher.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace script_listeners_bench {

constexpr int kListeners = 1000;
constexpr int kDispatches = 100;

const char* const kScript = R"JS(
var listenerBench = { dispatcher: new cc.EventDispatcher(), heard: 0 };
listenerBench.listen = function (event) { listenerBench.heard++; };
listenerBench.dispatcher.setEnabled(true);
for (var i = 0; i < 1000; ++i) listenerBench.dispatcher.addCustomListener("bench.custom", listenerBench.listen);
)JS";

// The dispatcher the script filled, made once.
kite::EventDispatcher* scriptedDispatcher() {
    ScriptingCore* core = kite::bench::startScriptHost();
    if (!kite::bench::scriptValue("typeof listenerBench === 'object'").isTrue()) core->executeString(kScript);
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue object(cx, kite::bench::scriptValue("listenerBench.dispatcher"));
    js_proxy* proxy = object.isObject() ? jsb_get_js_proxy(&object.toObject()) : nullptr;
    return proxy ? dynamic_cast<kite::EventDispatcher*>(proxy->ptr) : nullptr;
}

double heardByScript() {
    return kite::bench::scriptValue("listenerBench.heard").toNumber();
}

using Listener = std::function<void(kite::EventCustom*)>;

// The script's listeners against 1,000 listeners made by `floorListener` (which count what they
// hear in the given counter), heard as often; `around` wraps the floor's dispatches.
// `floorCallsScript`: the floor's listeners call the script's function too.
void scriptListenersVs(benchmark::State& state, const std::function<Listener(int* heard)>& floorListener,
                       const std::function<void(const std::function<void()>&)>& around,
                       bool floorCallsScript) {
    kite::EventDispatcher* scripted = scriptedDispatcher();
    if (!scripted) return state.SkipWithError("the benchmark script did not run");
    auto* native = new kite::EventDispatcher();
    native->setEnabled(true);
    int heard = 0;
    for (int i = 0; i < kListeners; ++i)
        native->addCustomEventListener("bench.custom", floorListener(&heard));
    kite::EventCustom event("bench.custom");
    const auto dispatched = [&event](kite::EventDispatcher* dispatcher) {
        const double start = kite::bench::threadCpuSeconds();
        for (int i = 0; i < kDispatches; ++i) dispatcher->dispatchEvent(&event);
        return kite::bench::threadCpuSeconds() - start;
    };
    scripted->dispatchEvent(&event); // links the event's object
    const double heardBefore = heardByScript();
    kite::bench::PairedRounds rounds([&] { return dispatched(scripted); },
                                     [&] {
                                         double seconds = 0;
                                         around([&] { seconds = dispatched(native); });
                                         return seconds;
                                     });
    rounds.run(state, double(kListeners) * kDispatches);
    if (heardByScript() - heardBefore != heard * (floorCallsScript ? 2 : 1))
        state.SkipWithError("the script listeners missed events");
    native->release();
    ScriptingCore* core = ScriptingCore::getInstance();
    core->removeJSObject(core->getGlobalContext(), &event);
}

void BM_CustomEventTo1000ScriptListenersVsCpp(benchmark::State& state) {
    scriptListenersVs(
        state, [](int* heard) -> Listener { return [heard](kite::EventCustom*) { ++*heard; }; },
        [](const std::function<void()>& dispatch) { dispatch(); }, false);
}
BENCHMARK(BM_CustomEventTo1000ScriptListenersVsCpp)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CustomEventTo1000ScriptListenersVsBareCalls(benchmark::State& state) {
    // The script defines the function the floor calls: it runs first.
    if (!scriptedDispatcher()) return state.SkipWithError("the benchmark script did not run");
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue function(cx, kite::bench::scriptValue("listenerBench.listen"));
    JS::RootedObject self(cx);
    JS::RootedValue result(cx);
    // A floor whose calls fail does less than the script's listeners: no figure.
    bool failed = false;
    const auto call = [&](kite::EventCustom* event) {
        js_proxy* proxy = jsb_get_native_proxy(event);
        JS::RootedValue argument(cx, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        if (JS_CallFunctionValue(cx, self, function, JS::HandleValueArray(argument), &result)) return;
        kite::script::reportPendingException(cx);
        if (!failed) state.SkipWithError("the floor's calls into the script failed");
        failed = true;
    };
    scriptListenersVs(
        state,
        [&call](int* heard) -> Listener {
            return [heard, &call](kite::EventCustom* event) {
                ++*heard;
                call(event);
            };
        },
        [&](const std::function<void()>& dispatch) {
            JS::RootedObject global(cx, core->getGlobalObject());
            JSAutoRealm realm(cx, global);
            self = &kite::bench::scriptValue("listenerBench.dispatcher").toObject();
            dispatch();
        },
        true);
}
BENCHMARK(BM_CustomEventTo1000ScriptListenersVsBareCalls)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kScriptListenersTargets =
    kite::bench::addRatioTarget(
        {"BM_CustomEventTo1000ScriptListenersVsCpp/iterations:10/manual_time", "", 15.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_CustomEventTo1000ScriptListenersVsBareCalls/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace script_listeners_bench
