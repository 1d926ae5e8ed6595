#pragma once

#include <string>

namespace kite::bench {

// A figure printed after the run beside the floor it must meet:
// the candidate's time per item divided by the baseline's, at most `maxRatio`.
struct RatioTarget {
    std::string candidate;
    std::string baseline;
    double maxRatio;
};

// Registers a target; call from a static initialiser in the benchmark's file.
bool addRatioTarget(RatioTarget target);

} // namespace kite::bench
