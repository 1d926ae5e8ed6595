// A custom event's script callback through JSFunctionWrapper (the closure an engine listener
// holds: the event's object through the proxy table, the call, the failure report), against
// JS_CallFunctionValue of the same function and argument from a bare native. Paired rounds by
// thread CPU time.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/EventCustom.h"
#include "base/ScriptEngineManager.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/modules/core/CoreModule.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kEvents = 1000000;

// Both sides call one function with the same `this` and event object, so their ratio shows what
// the wrapper's path adds to the bare call.
void BM_CustomEventsThroughWrapperVsBareCall(benchmark::State& state) {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue function(cx, js_evaluate_string(cx, global, "(function (event) { this.n += 1; })"));
    JS::RootedValue self(cx, js_evaluate_string(cx, global, "({ n: 0 })"));
    if (!function.isObject() || !self.isObject()) {
        state.SkipWithError("the script did not compile");
        return;
    }
    JS::RootedObject thisObject(cx, &self.toObject());

    auto* event = new kite::EventCustom("bench");
    // Shared because std::function needs a copyable closure; the captured pointer keeps the
    // wrapper alive as long as any copy of the callback.
    auto wrapper = std::make_shared<JSFunctionWrapper>(cx, thisObject, function);
    const std::function<void(kite::EventCustom*)> callback = [wrapper](kite::EventCustom* e) {
        JSContext* context = wrapper->getContext();
        if (!context) return;
        // Looked up again on each call, so the look-up is part of the candidate's time; without a
        // proxy the function still runs, with null as its event.
        js_proxy* proxy = js_get_or_create_proxy(context, e);
        JS::RootedValue argument(context, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        JS::RootedValue result(context);
        if (!wrapper->invoke(JS::HandleValueArray(argument), &result))
            kite::script::reportPendingException(context);
    };
    // Run once before the rounds, so that making the object is not timed and the floor's argument
    // below can be taken from the same link.
    callback(event); // links the event's object
    js_proxy* proxy = jsb_get_native_proxy(event);
    JS::RootedValue argument(cx, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());

    kite::bench::PairedRounds rounds(
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int i = 0; i < kEvents; ++i) callback(event);
            return kite::bench::threadCpuSeconds() - start;
        },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            // One root serves the whole loop here, while the callback roots its argument and
            // result anew on each call, a cost counted against the wrapper.
            JS::RootedValue result(cx);
            for (int i = 0; i < kEvents; ++i)
                if (!JS_CallFunctionValue(cx, thisObject, function, JS::HandleValueArray(argument), &result))
                    kite::script::reportPendingException(cx);
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, kEvents);
    // The link is removed while our reference still keeps the event alive; release() then gives
    // that reference up.
    core->removeJSObject(cx, event);
    event->release();
}
BENCHMARK(BM_CustomEventsThroughWrapperVsBareCall)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// At 1.3, a bare call of 100 ns allows the wrapper 130 ns. The string has to match the name the
// library builds from the registration above, so changing Iterations(3) means changing
// "iterations:3" too.
const bool kScriptCallbackTarget = kite::bench::addRatioTarget(
    {"BM_CustomEventsThroughWrapperVsBareCall/iterations:3/manual_time", "", 1.3, 0, true});

} // namespace
