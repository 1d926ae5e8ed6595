// One scheduler tick with many per-frame updates or timers, per entry; and the main-thread queue,
// fed by four threads while the main thread ticks, per function run.
#include "base/Scheduler.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace scheduler_bench {

constexpr int kEntries = 10000;

class Target : public kite::Ref {
public:
    void update(float dt) { total += dt; }
    void tick(float elapsed) { total += elapsed; }
    float total = 0;
};

std::vector<std::unique_ptr<Target>> makeTargets() {
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < kEntries; ++i) targets.push_back(std::make_unique<Target>());
    return targets;
}

// Per-frame updates spread over the negative, zero and positive lists.
void BM_SchedulerPerFrameUpdates(benchmark::State& state) {
    auto targets = makeTargets();
    kite::Scheduler scheduler;
    for (int i = 0; i < kEntries; ++i) scheduler.scheduleUpdate(targets[i].get(), i % 3 - 1, false);
    for (auto _ : state) scheduler.update(kite::bench::kFrameSeconds);
    benchmark::DoNotOptimize(targets.back()->total);
    state.counters["items"] = kEntries;
}
BENCHMARK(BM_SchedulerPerFrameUpdates)->Unit(benchmark::kMicrosecond);

// The same calls made from a plain array of callables: the floor of any per-frame dispatch.
void BM_PlainCallableArray(benchmark::State& state) {
    auto targets = makeTargets();
    std::vector<std::function<void(float)>> callables;
    for (auto& target : targets) callables.emplace_back([t = target.get()](float dt) { t->update(dt); });
    for (auto _ : state) {
        for (auto& callable : callables) callable(kite::bench::kFrameSeconds);
    }
    benchmark::DoNotOptimize(targets.back()->total);
    state.counters["items"] = kEntries;
}
BENCHMARK(BM_PlainCallableArray)->Unit(benchmark::kMicrosecond);

// Selector timers firing every frame: one per target, or ten per target.
void BM_SchedulerTimers(benchmark::State& state) {
    const int perTarget = int(state.range(0));
    auto targets = makeTargets();
    kite::Scheduler scheduler;
    const auto tick = static_cast<kite::SEL_SCHEDULE>(&Target::tick);
    for (int i = 0; i < kEntries / perTarget; ++i) {
        scheduler.schedule(tick, targets[i].get(), 0.0f, false);
        for (int k = 1; k < perTarget; ++k) {
            scheduler.schedule([t = targets[i].get()](float elapsed) { t->tick(elapsed); }, targets[i].get(),
                               0.0f, false, std::to_string(k));
        }
    }
    scheduler.update(kite::bench::kFrameSeconds); // starts the clocks
    for (auto _ : state) scheduler.update(kite::bench::kFrameSeconds);
    benchmark::DoNotOptimize(targets.front()->total);
    state.counters["items"] = kEntries;
}
BENCHMARK(BM_SchedulerTimers)->Arg(1)->Arg(10)->ArgName("perTarget")->Unit(benchmark::kMicrosecond);

// Giving N targets a per-frame update at priority 0, then taking each away again in the order
// given; per update. The cost must not grow with N.
void BM_SchedulerAddRemoveUpdates(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < count; ++i) targets.push_back(std::make_unique<Target>());
    kite::Scheduler scheduler;
    for (auto _ : state) {
        for (auto& target : targets) scheduler.scheduleUpdate(target.get(), 0, false);
        for (auto& target : targets) scheduler.unscheduleUpdate(target.get());
    }
    state.counters["items"] = count;
}
BENCHMARK(BM_SchedulerAddRemoveUpdates)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->ArgName("updates")
    ->Unit(benchmark::kMicrosecond);

// A tick with nothing scheduled and nothing queued: no lock is taken.
void BM_SchedulerEmptyTick(benchmark::State& state) {
    kite::Scheduler scheduler;
    for (auto _ : state) scheduler.update(kite::bench::kFrameSeconds);
}
BENCHMARK(BM_SchedulerEmptyTick);

// Four threads queue 25,000 functions each while the main thread ticks until it has run them all;
// per function, from the first queued to the last run.
void BM_SchedulerQueueFromFourThreads(benchmark::State& state) {
    constexpr int kThreads = 4, kPerThread = 25000, kTotal = kThreads * kPerThread;
    kite::Scheduler scheduler;
    long executed = 0; // main thread only
    long ticks = 0;
    for (auto _ : state) {
        long target = executed + kTotal;
        std::vector<std::thread> producers;
        for (int t = 0; t < kThreads; ++t) {
            producers.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i)
                    scheduler.performFunctionInMainThread([&executed] { ++executed; });
            });
        }
        while (executed < target) {
            scheduler.update(kite::bench::kFrameSeconds);
            ++ticks;
        }
        for (std::thread& producer : producers) producer.join();
    }
    state.counters["items"] = kTotal;
    state.counters["ticks"] = double(ticks) / double(state.iterations());
}
BENCHMARK(BM_SchedulerQueueFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same functions queued by the main thread itself, 1000 per tick: no contention.
void BM_SchedulerQueueFromMainThread(benchmark::State& state) {
    constexpr int kPerTick = 1000;
    kite::Scheduler scheduler;
    long executed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerTick; ++i) scheduler.performFunctionInMainThread([&executed] { ++executed; });
        scheduler.update(kite::bench::kFrameSeconds);
    }
    benchmark::DoNotOptimize(executed);
    state.counters["items"] = kPerTick;
}
BENCHMARK(BM_SchedulerQueueFromMainThread)->Unit(benchmark::kMicrosecond);

// A linked list of entries against a contiguous array: a gross regression of the tick shows here.
const bool kSchedulerTarget =
    kite::bench::addRatioTarget({"BM_SchedulerPerFrameUpdates", "BM_PlainCallableArray", 6.0});
// The cost per update stays flat from 5,000 to 20,000; 1,000 entries with their hash records still
// fit the nearer caches, so against them the bound is wider (the quadratic scan was 78 times).
const bool kFlatTarget = kite::bench::addRatioTarget(
    {"BM_SchedulerAddRemoveUpdates/updates:20000", "BM_SchedulerAddRemoveUpdates/updates:5000", 1.3});
const bool kFlatFromSmallTarget = kite::bench::addRatioTarget(
    {"BM_SchedulerAddRemoveUpdates/updates:20000", "BM_SchedulerAddRemoveUpdates/updates:1000", 2.0});

} // namespace scheduler_bench
