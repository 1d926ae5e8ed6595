#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kite::bench {

// The spread of a PairedRounds run from the seconds each side's steps took, in call order
// (two a round each): the lowest and highest round ratio, set as counters beside the median.
inline void setRoundSpread(benchmark::State& state, const std::vector<double>& candidate,
                           const std::vector<double>& floor, const std::string& prefix = "ratio") {
    std::vector<double> ratios;
    for (size_t i = 0; i + 1 < candidate.size() && i + 1 < floor.size(); i += 2) {
        const double f = floor[i] + floor[i + 1];
        if (f > 0) ratios.push_back((candidate[i] + candidate[i + 1]) / f);
    }
    if (ratios.empty()) return;
    state.counters[prefix + "_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[prefix + "_max"] = *std::max_element(ratios.begin(), ratios.end());
}

} // namespace kite::bench
