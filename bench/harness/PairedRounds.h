#pragma once

#include <benchmark/benchmark.h>

#include "base/AutoreleasePool.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace kite::bench {

// CPU seconds spent so far by every thread of the process (the software rasteriser's threads too),
// or by the calling thread alone. Unlike wall time, neither counts time spent waiting for a core
// on a loaded machine.
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall seconds of f(): for frames whose work the software rasteriser's threads share.
template <typename F>
double wallSeconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Thread CPU seconds of f(); what it autoreleased goes into a pool of its own, freed after the timing.
template <typename F>
double threadCpuSecondsInPool(F&& f) {
    AutoreleasePool pool;
    const double start = threadCpuSeconds();
    f();
    return threadCpuSeconds() - start;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A candidate and its floor measured in the same rounds: each benchmark iteration runs candidate,
// floor, floor, candidate (so neither always goes first), and the figure is the median over rounds
// of the candidate's time divided by the floor's. Load that comes and goes hits both sides of a
// round alike and a round it hits hard falls out of the median. A step returns the seconds it
// took by whatever clock suits it, or a negative number when its work was not done; a step that
// finds its work undone (or ends the benchmark with `SkipWithError`) stops the rounds, no figure.
class PairedRounds {
public:
    using Step = std::function<double()>;

    PairedRounds(Step candidate, Step floor) : _candidate(std::move(candidate)), _floor(std::move(floor)) {}

    // `warmUpRounds` rounds run first, untimed: connections, threads and caches that the first
    // use sets up (the network benchmarks') are not measured on one side only.
    void run(benchmark::State& state, double items, int warmUpRounds = 0) {
        std::vector<double> candidates, floors, ratios;
        for (int i = 0; i < warmUpRounds && !state.error_occurred(); ++i) {
            _candidate();
            _floor();
        }
        for (auto _ : state) {
            const double c1 = _candidate(), f1 = _floor(), f2 = _floor(), c2 = _candidate();
            // A step that failed its check gives no figure; the table reports the failure.
            if (state.error_occurred()) break;
            if (c1 < 0 || f1 < 0 || f2 < 0 || c2 < 0) {
                state.SkipWithError(c1 < 0 || c2 < 0 ? "the candidate did not finish its work"
                                                     : "the floor did not finish its work");
                break;
            }
            candidates.push_back((c1 + c2) / 2);
            floors.push_back((f1 + f2) / 2);
            ratios.push_back((c1 + c2) / (f1 + f2));
            state.SetIterationTime(c1 + c2);
        }
        // Read by the target table (see Targets.h).
        state.counters["items"] = items;
        state.counters["ns_per_item"] = median(candidates) * 1e9 / items;
        state.counters["floor_ns_per_item"] = median(floors) * 1e9 / items;
        state.counters["ratio"] = median(ratios);
    }

private:
    Step _candidate;
    Step _floor;
};

} // namespace kite::bench
