#pragma once

#include <string>

namespace kite::bench {

// A figure printed after the run beside the floor it must meet:
// the candidate's time per item divided by the baseline's, at most `maxRatio`.
// With an empty baseline name the baseline is the fixed `budgetNs` per item (a frame budget).
// A paired target names one run that measured its floor itself in interleaved rounds
// (PairedRounds.h): its counters give both times and the median ratio; `baseline` is unused.
struct RatioTarget {
    std::string candidate;
    std::string baseline;
    double maxRatio;
    double budgetNs = 0;
    bool paired = false;
};

// One frame at 60 frames per second.
inline constexpr double kFrameBudgetNs = 1e9 / 60;

// Registers a target; call from a static initialiser in the benchmark's file.
bool addRatioTarget(RatioTarget target);

} // namespace kite::bench
