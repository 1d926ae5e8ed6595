// Benchmarks built to fail, run only by `kite_bench --kite_harness_check`: a script loop that
// throws and one that stops early must end as failures, a candidate that skips its work must be
// flagged as suspect, and one that does its floor's work must meet its target; a figure printed
// without a target is shown and counted nowhere, even one far below its floor. The expected
// table line is "1 met, 2 missed, 1 suspect".
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace kite::bench {

namespace {

constexpr int kLoopCalls = 1000;

const char* const kHarnessScript = R"JS(
var harnessCheck = { target: { f: __harnessCheck.empty0 } };
function harnessThrows(o, n) { for (var i = 0; i < n; ++i) o.f(); throw new Error("on purpose"); }
function harnessStopsEarly(o, n) { for (var i = 0; i < n; ++i) { if (i === 10) return i; o.f(); } return i; }
function harnessCalls(o, n) { var i = 0; for (; i < n; ++i) o.f(); return i; }
)JS";

void startHarnessScript() {
    ScriptingCore* core = startScriptHost(false);
    if (scriptValue("typeof harnessCheck === 'object'").isTrue()) return;
    static const JSFunctionSpec natives[] = {JS_FN("empty0", emptyNative, 0, 0), JS_FS_END};
    defineNatives("__harnessCheck", natives);
    core->executeString(kHarnessScript);
}

// Thread CPU seconds of a loop that cannot be optimised away.
double spin(int rounds) {
    const double start = threadCpuSeconds();
    double x = 1;
    for (int i = 0; i < rounds; ++i) {
        x = std::sqrt(x + i);
        benchmark::DoNotOptimize(x);
    }
    return threadCpuSeconds() - start;
}

void HarnessCheckThrowingLoop(benchmark::State& state) {
    startHarnessScript();
    pairedScriptLoop(state, "harnessThrows", "harnessCheck.target", "harnessCheck.target", kLoopCalls);
}

void HarnessCheckEarlyReturn(benchmark::State& state) {
    startHarnessScript();
    pairedScriptLoop(state, "harnessStopsEarly", "harnessCheck.target", "harnessCheck.target", kLoopCalls);
}

// The candidate skips the work its floor does.
void HarnessCheckSkippedWork(benchmark::State& state) {
    PairedRounds rounds([] { return spin(1); }, [] { return spin(200000); });
    rounds.run(state, 1);
}

void HarnessCheckSameWork(benchmark::State& state) {
    PairedRounds rounds([] { return spin(200000); }, [] { return spin(200000); });
    rounds.run(state, 1);
}

} // namespace

void registerHarnessChecks() {
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } checks[] = {{"HarnessCheckThrowingLoop", HarnessCheckThrowingLoop},
                  {"HarnessCheckEarlyReturn", HarnessCheckEarlyReturn},
                  {"HarnessCheckSkippedWork", HarnessCheckSkippedWork},
                  {"HarnessCheckSameWork", HarnessCheckSameWork}};
    for (const auto& check : checks) {
        benchmark::RegisterBenchmark(check.name, check.run)->Iterations(5)->UseManualTime();
        addRatioTarget({std::string(check.name) + "/iterations:5/manual_time", "", 3.0, 0, true});
    }
    benchmark::RegisterBenchmark("HarnessCheckPrintedFigure", HarnessCheckSkippedWork)
        ->Iterations(5)
        ->UseManualTime();
    addPrintedRatio("HarnessCheckPrintedFigure/iterations:5/manual_time");
}

} // namespace kite::bench
