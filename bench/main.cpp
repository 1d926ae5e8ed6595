/*
 * Runs the benchmarks and holds each target's time per item against its limit, ending with status
 * 1 when a ratio is above it. Targets are registered by static initialisers before main; the
 * reporter collects figures during the run, and figureOf then matches them to targets by full run
 * name. The table must wait until the run is over, as a candidate and its baseline may be separate
 * benchmarks.
 */
#include "Targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace kite::bench {

namespace {

// Built on first use, so registration works in whatever order the static initialisers run.
std::vector<RatioTarget>& targets() {
    static std::vector<RatioTarget> all;
    return all;
}

// Keeps nanoseconds per item of every run while the console reporter prints as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            double items = run.counters.count("items") ? double(run.counters.at("items")) : 1.0;
            // Converts from the run's own unit to nanoseconds: 3 us is 3 * 1e9 / 1e6 = 3,000 ns,
            // and with 10 items 300 ns each.
            double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            nsPerItem[run.benchmark_name()] = ns / (items > 0 ? items : 1.0);
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name()][name] = double(counter);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerItem;
    std::map<std::string, std::map<std::string, double>> counters;
};

struct Figure {
    double ns;
    double baseline;
    double ratio;
};

// False when the target's runs were filtered out.
bool figureOf(const RatioTarget& t, const RecordingReporter& reporter, Figure* figure) {
    // A paired run carries its own floor and median ratio in its counters, so no second run is
    // looked up.
    if (t.paired) {
        auto run = reporter.counters.find(t.candidate);
        if (run == reporter.counters.end() || !run->second.count("ratio")) return false;
        const auto& c = run->second;
        *figure = {c.at("ns_per_item"), c.at("floor_ns_per_item"), c.at("ratio")};
        return true;
    }
    auto c = reporter.nsPerItem.find(t.candidate), b = reporter.nsPerItem.find(t.baseline);
    if (c == reporter.nsPerItem.end()) return false;
    // The fixed budget stands unless a baseline is named; a named baseline that did not run leaves
    // the target without a figure.
    double baseline = t.budgetNs;
    if (!t.baseline.empty()) {
        if (b == reporter.nsPerItem.end()) return false;
        baseline = b->second;
    }
    *figure = {c->second, baseline, c->second / baseline};
    return true;
}

} // namespace

bool addRatioTarget(RatioTarget target) {
    targets().push_back(std::move(target));
    return true;
}

} // namespace kite::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kite::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int missed = 0;
    std::printf("\n%-44s %12s %12s %8s %8s\n", "target", "ns/item", "baseline", "ratio", "floor");
    for (const auto& t : kite::bench::targets()) {
        kite::bench::Figure f{};
        // A target without figures gets no row and does not count as missed.
        if (!kite::bench::figureOf(t, reporter, &f)) continue;
        // The limit itself still passes: 1.30 against 1.3 is met.
        bool met = f.ratio <= t.maxRatio;
        missed += met ? 0 : 1;
        std::printf("%-44s %12.2f %12.2f %8.2f %7s%.2f %s\n", t.candidate.c_str(), f.ns, f.baseline, f.ratio,
                    "<=", t.maxRatio, met ? "met" : "MISSED");
    }
    return missed == 0 ? 0 : 1;
}
