#pragma once

#include <string>

namespace kite::bench {

// A figure printed after the run beside the floor it must meet:
// the candidate's time per item divided by the baseline's, at most `maxRatio`.
// With an empty baseline name the baseline is the fixed `budgetNs` per item (a frame budget).
// A paired target names one run that measured its floor itself in interleaved rounds
// (PairedRounds.h): its counters give both times and the median ratio; `baseline` is unused.
// A ratio under `suspectBelow` is flagged: a candidate that beats its floor by that much most
// likely skipped its work. Targets that ask the candidate to beat its floor set their own bound.
// A printed figure (`printed`) is a ratio shown in the table with no target: neither met nor
// missed, nor suspect; only a failure of its runs counts.
struct RatioTarget {
    std::string candidate;
    std::string baseline;
    double maxRatio;
    double budgetNs = 0;
    bool paired = false;
    double suspectBelow = 0.5;
    bool printed = false;
};

// One frame at 60 frames per second.
inline constexpr double kFrameBudgetNs = 1e9 / 60;
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// Registers a target; call from a static initialiser in the benchmark's file.
bool addRatioTarget(RatioTarget target);

// Registers a figure printed in the table without a target, in the place of its registration
// (beside the target it explains): the ratio of a paired run, or with a baseline named, of the
// candidate's time to the baseline's.
bool addPrintedRatio(const std::string& candidate, const std::string& baseline = {});

// Registers the benchmarks that check the harness itself (HarnessCheckBench.cpp): each must end
// as a failure or a suspect figure. Only `kite_bench --kite_harness_check` runs them.
void registerHarnessChecks();

} // namespace kite::bench
