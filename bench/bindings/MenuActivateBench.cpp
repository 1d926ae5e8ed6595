// A menu item's activate() called by script 10^4 times, its callback given by initWithCallback (the
// binding, the item kept alive, the closure finding the item's object and calling through its
// JSFunctionWrapper, the menu-click event), against the same function called 10^4 times through a
// JSFunctionWrapper from C++ with the item's object as this and argument. Paired rounds by thread
// CPU time.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/ScriptingCore.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kActivations = 10000;

const char* const kMenuScript = R"JS(
var menuBench = { clicks: 0, item: new cc.MenuItem() };
menuBench.click = function (sender) { menuBench.clicks++; };
menuBench.item.initWithCallback(menuBench.click);
menuBench.item.retain();
function menuBenchActivate(item, n) { var before = menuBench.clicks; for (var i = 0; i < n; ++i) item.activate(); return menuBench.clicks - before; }
)JS";

void BM_MenuItemActivateVsWrapperCalls(benchmark::State& state) {
    ScriptingCore* core = kite::bench::startScriptHost();
    if (!kite::bench::scriptValue("typeof menuBench === 'object'").isTrue()) core->executeString(kMenuScript);
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue item(cx, kite::bench::scriptValue("menuBench.item"));
    JS::RootedValue function(cx, kite::bench::scriptValue("menuBench.click"));
    if (!item.isObject() || !function.isObject())
        return state.SkipWithError("the benchmark script did not run");
    JS::RootedObject itemObject(cx, &item.toObject());
    auto wrapper = std::make_shared<JSFunctionWrapper>(cx, itemObject, function);
    const double clicksBefore = kite::bench::scriptValue("menuBench.clicks").toNumber();
    kite::bench::PairedRounds rounds(
        [&] { return kite::bench::timedScriptCall(state, "menuBenchActivate", item, kActivations); },
        [&] {
            JS::RootedObject global(cx, core->getGlobalObject());
            JSAutoRealm realm(cx, global);
            JS::RootedValue result(cx);
            const double start = kite::bench::threadCpuSeconds();
            for (int i = 0; i < kActivations; ++i)
                if (!wrapper->invoke(JS::HandleValueArray(item), &result))
                    kite::script::reportPendingException(cx);
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, kActivations);
    const double clicks = kite::bench::scriptValue("menuBench.clicks").toNumber() - clicksBefore;
    if (clicks != 4.0 * kActivations * static_cast<double>(state.iterations()))
        state.SkipWithError("the item's callback missed activations");
}
BENCHMARK(BM_MenuItemActivateVsWrapperCalls)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kMenuTarget = kite::bench::addRatioTarget(
    {"BM_MenuItemActivateVsWrapperCalls/iterations:20/manual_time", "", 1.3, 0, true});

} // namespace
