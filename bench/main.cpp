#include "Targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace kite::bench {

namespace {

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
            double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            nsPerItem[run.benchmark_name()] = ns / (items > 0 ? items : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerItem;
};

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
        auto c = reporter.nsPerItem.find(t.candidate), b = reporter.nsPerItem.find(t.baseline);
        if (c == reporter.nsPerItem.end()) continue; // filtered out
        double baseline = t.budgetNs;
        if (!t.baseline.empty()) {
            if (b == reporter.nsPerItem.end()) continue;
            baseline = b->second;
        }
        double ratio = c->second / baseline;
        bool met = ratio <= t.maxRatio;
        missed += met ? 0 : 1;
        std::printf("%-44s %12.2f %12.2f %8.2f %7s%.1f %s\n", t.candidate.c_str(), c->second, baseline, ratio,
                    "<=", t.maxRatio, met ? "met" : "MISSED");
    }
    return missed == 0 ? 0 : 1;
}
