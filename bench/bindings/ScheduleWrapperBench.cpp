// 10,000 nodes whose script schedule(f) runs every frame, or whose update f is run by
// scheduleUpdate(), against 10,000 native per-frame callbacks calling the same function on the
// same objects. Paired rounds by thread CPU time.
#include "base/AutoreleasePool.h"
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/Scheduler.h"
#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/modules/core/CoreModule.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace schedule_wrapper_bench {

constexpr int kNodes = 10000;
constexpr int kFrames = 20;

// `scheduling` is a script function (node, f) that makes f run every frame on the node.
void compareWithNativeCallbacks(benchmark::State& state, const char* scheduling) {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue function(cx, js_evaluate_string(cx, global, "(function (dt) { this.t = dt; })"));
    JS::RootedValue schedule(cx, js_evaluate_string(cx, global, scheduling));
    if (!function.isObject() || !schedule.isObject()) {
        state.SkipWithError("the script did not compile");
        return;
    }

    // Running nodes on a scheduler of their own.
    auto* scripted = new kite::Scheduler();
    auto* native = new kite::Scheduler();
    std::vector<kite::Node*> nodes;
    JS::RootedValueVector objects(cx);
    for (int i = 0; i < kNodes; ++i) {
        auto* node = new kite::Node();
        node->setScheduler(scripted);
        node->onEnter();
        js_proxy* proxy = js_get_or_create_proxy(cx, node);
        if (!proxy || !objects.append(JS::ObjectValue(*proxy->obj))) {
            state.SkipWithError("no script class for nodes");
            return;
        }
        nodes.push_back(node);
    }
    JS::RootedValueArray<2> args(cx);
    JS::RootedValue ignored(cx);
    for (int i = 0; i < kNodes; ++i) {
        args[0].set(objects[i]);
        args[1].set(function);
        if (!JS_CallFunctionValue(cx, nullptr, schedule, args, &ignored)) {
            kite::script::reportPendingException(cx);
            state.SkipWithError("schedule failed");
            return;
        }
    }
    for (int i = 0; i < kNodes; ++i) {
        native->schedulePerFrame(
            [cx, i, &objects, &function](float dt) {
                JS::RootedObject self(cx, &objects[i].toObject());
                JS::RootedValue argument(cx, JS::DoubleValue(dt));
                JS::RootedValue result(cx);
                if (!JS_CallFunctionValue(cx, self, function, JS::HandleValueArray(argument), &result))
                    kite::script::reportPendingException(cx);
            },
            nodes[size_t(i)], 0, false);
    }
    // The timers' first update only starts their clocks.
    scripted->update(1.0f / 60);

    kite::bench::PairedRounds rounds(
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int f = 0; f < kFrames; ++f) scripted->update(1.0f / 60);
            return kite::bench::threadCpuSeconds() - start;
        },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int f = 0; f < kFrames; ++f) native->update(1.0f / 60);
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, double(kNodes) * kFrames);

    native->unscheduleAll();
    for (kite::Node* node : nodes) {
        node->onExit();
        node->cleanup();
        node->release();
    }
    native->release();
    scripted->release();
}

void BM_NodeSchedulesVsNativePerFrameCallbacks(benchmark::State& state) {
    compareWithNativeCallbacks(state, "(function (node, f) { node.schedule(f); })");
}
BENCHMARK(BM_NodeSchedulesVsNativePerFrameCallbacks)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The update is looked up on the node at every call: the script may replace it.
void BM_NodeScheduleUpdatesVsNativePerFrameCallbacks(benchmark::State& state) {
    compareWithNativeCallbacks(state, "(function (node, f) { node.update = f; node.scheduleUpdate(); })");
}
BENCHMARK(BM_NodeScheduleUpdatesVsNativePerFrameCallbacks)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// N nodes given their script update by scheduleUpdate() and taken off again by
// unscheduleUpdate(), in the order given; per node. The cost must not grow with N.
void BM_NodeScheduleUpdateAddRemove(benchmark::State& state) {
    const int count = int(state.range(0));
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue addRemove(
        cx, js_evaluate_string(cx, global,
                               "(function (nodes) {"
                               "  for (var i = 0; i < nodes.length; i++) nodes[i].scheduleUpdate();"
                               "  for (var i = 0; i < nodes.length; i++) nodes[i].unscheduleUpdate();"
                               "})"));
    JS::RootedValue giveUpdate(
        cx, js_evaluate_string(cx, global, "(function (node) { node.update = function (dt) {}; })"));
    if (!addRemove.isObject() || !giveUpdate.isObject()) {
        state.SkipWithError("the script did not compile");
        return;
    }
    auto* scheduler = new kite::Scheduler();
    std::vector<kite::Node*> nodes;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, size_t(count)));
    JS::RootedValue ignored(cx);
    for (int i = 0; i < count; ++i) {
        auto* node = new kite::Node();
        node->setScheduler(scheduler);
        node->onEnter();
        js_proxy* proxy = js_get_or_create_proxy(cx, node);
        JS::RootedValue object(cx, proxy ? JS::ObjectValue(*proxy->obj) : JS::UndefinedValue());
        if (!proxy || !JS_SetElement(cx, array, uint32_t(i), object) ||
            !JS_CallFunctionValue(cx, nullptr, giveUpdate, JS::HandleValueArray(object), &ignored)) {
            state.SkipWithError("no script class for nodes");
            return;
        }
        nodes.push_back(node);
    }
    JS::RootedValue arrayValue(cx, JS::ObjectValue(*array));
    // Nodes and updates made at load time are tenured long before they are scheduled; at either
    // N none is left in the nursery, whose write barriers would tax only the smaller N.
    JS_GC(cx);
    for (auto _ : state) {
        if (!JS_CallFunctionValue(cx, nullptr, addRemove, JS::HandleValueArray(arrayValue), &ignored)) {
            kite::script::reportPendingException(cx);
            state.SkipWithError("scheduleUpdate failed");
            return;
        }
        // The wrappers are autoreleased: the frame's end lets them go, as a running game's does.
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["items"] = count;
    for (kite::Node* node : nodes) {
        node->onExit();
        node->cleanup();
        node->release();
    }
    scheduler->release();
}
BENCHMARK(BM_NodeScheduleUpdateAddRemove)
    ->Arg(1000)
    ->Arg(20000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMillisecond);

const bool kFlatTarget = kite::bench::addRatioTarget(
    {"BM_NodeScheduleUpdateAddRemove/nodes:20000", "BM_NodeScheduleUpdateAddRemove/nodes:1000", 1.5});

const bool kScheduleWrapperTarget = kite::bench::addRatioTarget(
    {"BM_NodeSchedulesVsNativePerFrameCallbacks/iterations:3/manual_time", "", 1.5, 0, true});

} // namespace schedule_wrapper_bench
