// 10,000 nodes whose script schedule(f) runs every frame, or whose update f is run by
// scheduleUpdate(), against 10,000 native per-frame callbacks calling the same function on the
// same objects. Paired rounds by thread CPU time.
#include "base/AutoreleasePool.h"
#include "floors/ScheduleByHand.h"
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

#include <algorithm>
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

// N nodes, each with a script update of its own, on one scheduler, made at load time.
class UpdatedNodes {
public:
    UpdatedNodes(JSContext* cx, int count) : _cx(cx), _objects(cx), _array(cx), _addRemove(cx) {
        JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
        _addRemove =
            js_evaluate_string(cx, global,
                               "(function (nodes) {"
                               "  for (var i = 0; i < nodes.length; i++) nodes[i].scheduleUpdate();"
                               "  for (var i = 0; i < nodes.length; i++) nodes[i].unscheduleUpdate();"
                               "})");
        JS::RootedValue giveUpdate(
            cx, js_evaluate_string(cx, global, "(function (node) { node.update = function (dt) {}; })"));
        if (!_addRemove.isObject() || !giveUpdate.isObject()) return;
        _scheduler = new kite::Scheduler();
        JS::RootedObject array(cx, JS::NewArrayObject(cx, size_t(count)));
        JS::RootedValue ignored(cx);
        for (int i = 0; i < count; ++i) {
            auto* node = new kite::Node();
            node->setScheduler(_scheduler);
            node->onEnter();
            _nodes.push_back(node);
            js_proxy* proxy = js_get_or_create_proxy(cx, node);
            JS::RootedValue object(cx, proxy ? JS::ObjectValue(*proxy->obj) : JS::UndefinedValue());
            if (!proxy || !_objects.append(object) || !JS_SetElement(cx, array, uint32_t(i), object) ||
                !JS_CallFunctionValue(cx, nullptr, giveUpdate, JS::HandleValueArray(object), &ignored))
                return;
        }
        _array = JS::ObjectValue(*array);
        _ready = true;
    }

    ~UpdatedNodes() {
        for (kite::Node* node : _nodes) {
            node->onExit();
            node->cleanup();
            node->release();
        }
        if (_scheduler) _scheduler->release();
    }

    bool ready() const { return _ready; }
    size_t count() const { return _nodes.size(); }
    const JS::RootedValueVector& objects() const { return _objects; }

    // Every node's update scheduled and unscheduled by the script, and the wrappers, which are
    // autoreleased, let go as at a frame's end; false when the script threw.
    bool addRemove() {
        JS::RootedValue ignored(_cx);
        if (!JS_CallFunctionValue(_cx, nullptr, _addRemove, JS::HandleValueArray(_array), &ignored)) {
            kite::script::reportPendingException(_cx);
            return false;
        }
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        return true;
    }

private:
    JSContext* _cx;
    kite::Scheduler* _scheduler = nullptr;
    std::vector<kite::Node*> _nodes;
    JS::RootedValueVector _objects;
    JS::RootedValue _array;
    JS::RootedValue _addRemove;
    bool _ready = false;
};

// N nodes given their script update by scheduleUpdate() and taken off again by
// unscheduleUpdate(), in the order given; per node.
void BM_NodeScheduleUpdateAddRemove(benchmark::State& state) {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    UpdatedNodes nodes(cx, int(state.range(0)));
    if (!nodes.ready()) {
        state.SkipWithError("no script class for nodes");
        return;
    }
    // Nodes and updates made at load time are tenured long before they are scheduled; at either
    // N none is left in the nursery, whose write barriers would tax only the smaller N.
    JS_GC(cx);
    for (auto _ : state) {
        if (!nodes.addRemove()) {
            state.SkipWithError("scheduleUpdate failed");
            return;
        }
    }
    state.counters["items"] = double(nodes.count());
}
BENCHMARK(BM_NodeScheduleUpdateAddRemove)
    ->Arg(1000)
    ->Arg(20000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMillisecond);

constexpr int kFewNodes = 1000;
constexpr int kManyNodes = 20000;

// How much the cost per node grows from 1,000 nodes to 20,000, against how much the same work
// done by hand (ScheduleByHand) grows: both tables are keyed on script objects, which move, so
// every look-up reads the object's stable id in the script engine's table of ids, which no longer
// fits in the caches at 20,000 nodes, by hand too. Both sizes and both sides in the same rounds
// (few, many, floor few, floor many, then backwards); the figure is the median over rounds of
// our growth divided by the floor's. The target table's time and floor columns are the ns per
// node at 20,000; the counters give each side's growth too.
void BM_NodeScheduleUpdateGrowthVsHand(benchmark::State& state) {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    UpdatedNodes few(cx, kFewNodes), many(cx, kManyNodes);
    if (!few.ready() || !many.ready()) {
        state.SkipWithError("no script class for nodes");
        return;
    }
    kite::bench::ScheduleByHand byHand(cx);
    JS_GC(cx);
    // Each timed pass follows an untimed one over the same nodes, as in a game that schedules
    // the same nodes frame after frame: the other size's pass before it does not leave the
    // smaller one's memory cold.
    auto candidate = [](UpdatedNodes& nodes) {
        if (!nodes.addRemove()) return -1.0;
        const double start = kite::bench::threadCpuSeconds();
        if (!nodes.addRemove()) return -1.0;
        return (kite::bench::threadCpuSeconds() - start) / double(nodes.count());
    };
    auto floor = [&](UpdatedNodes& nodes) {
        const int count = int(nodes.count());
        if (byHand.addRemove(cx, nodes.objects()) != count) return -1.0;
        const double start = kite::bench::threadCpuSeconds();
        if (byHand.addRemove(cx, nodes.objects()) != count) return -1.0;
        return (kite::bench::threadCpuSeconds() - start) / double(count);
    };
    std::vector<double> ours, hands, ourGrowths, handGrowths, ratios;
    for (auto _ : state) {
        const double c1 = candidate(few), c2 = candidate(many), f1 = floor(few), f2 = floor(many);
        const double f4 = floor(many), f3 = floor(few), c4 = candidate(many), c3 = candidate(few);
        if (std::min({c1, c2, c3, c4}) < 0 || std::min({f1, f2, f3, f4}) < 0) {
            state.SkipWithError("a side did not finish its work");
            return;
        }
        const double ourGrowth = (c2 + c4) / (c1 + c3), handGrowth = (f2 + f4) / (f1 + f3);
        ours.push_back((c2 + c4) / 2);
        hands.push_back((f2 + f4) / 2);
        ourGrowths.push_back(ourGrowth);
        handGrowths.push_back(handGrowth);
        ratios.push_back(ourGrowth / handGrowth);
        state.SetIterationTime(c1 + c2 + c3 + c4);
    }
    // Read by the target table (see Targets.h).
    state.counters["items"] = kManyNodes;
    state.counters["ns_per_item"] = kite::bench::median(ours) * 1e9;
    state.counters["floor_ns_per_item"] = kite::bench::median(hands) * 1e9;
    state.counters["growth"] = kite::bench::median(ourGrowths);
    state.counters["floor_growth"] = kite::bench::median(handGrowths);
    state.counters["ratio"] = kite::bench::median(ratios);
}
BENCHMARK(BM_NodeScheduleUpdateGrowthVsHand)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// The cost per node grows no more than 1.5 times the floor's growth.
const bool kFlatTarget = kite::bench::addRatioTarget(
    {"BM_NodeScheduleUpdateGrowthVsHand/iterations:15/manual_time", "", 1.5, 0, true});

const bool kScheduleWrapperTarget = kite::bench::addRatioTarget(
    {"BM_NodeSchedulesVsNativePerFrameCallbacks/iterations:3/manual_time", "", 1.5, 0, true});

} // namespace schedule_wrapper_bench
