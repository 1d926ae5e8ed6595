/*
 * Runs the registered benchmarks, sets their times against the registered targets and turns the
 * result into the exit status. Static initialisers fill the shared target list before main starts.
 * The program's own flags leave argv first, then the reporter stores figures and errors under full
 * run names while the library runs, and judge looks those names up for each row of the table. A
 * target must therefore carry the exact name the library reports, suffixes such as
 * /iterations:3/manual_time included.
 */
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kite::bench {

namespace {

// The list is a function-local static, built on the first call, so static initialisers in other
// source files can register targets whatever order they run in.
std::vector<RatioTarget>& targets() {
    static std::vector<RatioTarget> all;
    return all;
}

// Keeps nanoseconds per item of every run, and the runs that failed, while the console reporter
// prints as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run stores its message and no time, so that judge cannot mistake a partial
            // measurement for a figure.
            if (run.error_occurred) {
                errors[run.benchmark_name()] = run.error_message;
                continue;
            }
            // A run without an "items" counter counts as one item, and a zero or negative count is
            // also taken as one, which keeps the division below defined.
            double items = run.counters.count("items") ? double(run.counters.at("items")) : 1.0;
            // The adjusted time is per iteration in the run's own unit, and the multiplier is that
            // unit's count per second: 2.5 ms gives 2.5 * 1e9 / 1e3 = 2,500,000 ns.
            double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            nsPerItem[run.benchmark_name()] = ns / (items > 0 ? items : 1.0);
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name()][name] = double(counter);
        }
        // The override replaces the console output, so the base class has to be called for the
        // usual lines to appear.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerItem;
    std::map<std::string, std::map<std::string, double>> counters;
    std::map<std::string, std::string> errors;
};

// For a paired run the ratio is the median of the round ratios, so it need not equal ns divided by
// baseline.
struct Figure {
    double ns = 0;
    double baseline = 0;
    double ratio = 0;
};

enum class Outcome { NotRun, Met, Missed, Suspect, Failed, Printed };

struct Verdict {
    Outcome outcome = Outcome::NotRun;
    Figure figure;
    std::string note;
};

// The order of the checks decides the verdict: an error comes first, then absent runs (NotRun),
// printed figures, the suspect bound and last the limit. With suspectBelow 0.5 and maxRatio 1.3, a
// ratio of 0.4 is Suspect although it is under the limit, 1.2 is Met and 1.4 is Missed.
Verdict judge(const RatioTarget& t, const RecordingReporter& reporter) {
    Verdict v;
    // Going through pointers lets the note tell the two names apart by address. The candidate is
    // looked up first, so its error wins when both runs failed.
    for (const std::string* name : {&t.candidate, &t.baseline}) {
        auto error = reporter.errors.find(*name);
        if (error == reporter.errors.end()) continue;
        v.outcome = Outcome::Failed;
        v.note = (name == &t.baseline ? "its baseline " + *name + ": " : "") + error->second;
        return v;
    }
    if (t.paired) {
        auto run = reporter.counters.find(t.candidate);
        // PairedRounds::run sets "ratio" together with the two times read below; at() would throw
        // if either of those were absent.
        if (run == reporter.counters.end() || !run->second.count("ratio")) return v;
        const auto& c = run->second;
        v.figure = {c.at("ns_per_item"), c.at("floor_ns_per_item"), c.at("ratio")};
    } else {
        auto c = reporter.nsPerItem.find(t.candidate), b = reporter.nsPerItem.find(t.baseline);
        if (c == reporter.nsPerItem.end()) return v;
        double baseline = t.budgetNs;
        if (!t.baseline.empty()) {
            if (b == reporter.nsPerItem.end()) return v;
            baseline = b->second;
        }
        // A zero baseline gives ratio 0 instead of a division by zero; against a named baseline
        // that then falls under the default suspect bound.
        v.figure = {c->second, baseline, baseline > 0 ? c->second / baseline : 0};
    }
    if (t.printed) {
        v.outcome = Outcome::Printed;
        return v;
    }
    // A frame budget is a ceiling, not a floor: beating it by far is no sign of skipped work.
    const bool hasFloor = t.paired || !t.baseline.empty();
    // The negated comparison also catches NaN, which compares false with everything and would
    // otherwise go on to the limit check.
    if (hasFloor && !(v.figure.ratio >= t.suspectBelow)) {
        v.outcome = Outcome::Suspect;
        char note[64];
        std::snprintf(note, sizeof note, "faster than its floor allows (< %.2f)", t.suspectBelow);
        v.note = note;
    } else {
        v.outcome = v.figure.ratio <= t.maxRatio ? Outcome::Met : Outcome::Missed;
    }
    return v;
}

const char* word(Outcome outcome) {
    // With no default case, a compiler can warn when a new outcome is left out here.
    switch (outcome) {
    case Outcome::Met:
        return "met";
    case Outcome::Missed:
        return "MISSED";
    case Outcome::Suspect:
        return "SUSPECT";
    case Outcome::Failed:
        return "FAILED";
    case Outcome::Printed:
        return "printed";
    case Outcome::NotRun:
        break;
    }
    return "not run";
}

struct Options {
    bool listTargets = false;
    bool harnessCheck = false;
    std::string targetsFile;
};

// Takes this program's own flags out of argv, before the library reads the rest.
Options takeOptions(int* argc, char** argv) {
    Options options;
    // Kept arguments slide down over the removed ones, starting after the program name: of "prog
    // --kite_list_targets --benchmark_filter=X", two remain and the filter moves to index 1.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--kite_list_targets") == 0)
            options.listTargets = true;
        else if (std::strcmp(arg, "--kite_harness_check") == 0)
            options.harnessCheck = true;
        else if (std::strncmp(arg, "--kite_targets_file=", 20) == 0)
            options.targetsFile = arg + 20;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    // kept is at most the old argc, so this stays within argv and restores its closing null
    // pointer.
    argv[kept] = nullptr;
    return options;
}

// One line per target: its candidate and, for targets timed against another run, that run.
void listTargets() {
    for (const RatioTarget& t : targets())
        std::printf("%s\t%s\n", t.candidate.c_str(), t.paired ? "" : t.baseline.c_str());
}

// Prints the target table and its count line; appends the same as tab-separated lines to `file`
// (when named) so that runs in separate processes make one table. Returns whether all went well.
bool printTable(const RecordingReporter& reporter, const std::string& file) {
    // out stays null when no file is named, and each write below tests it.
    FILE* out = file.empty() ? nullptr : std::fopen(file.c_str(), "a");
    int met = 0, missed = 0, suspect = 0;
    std::map<std::string, bool> targeted;
    std::printf("\n%-44s %12s %12s %8s %8s\n", "target", "ns/item", "baseline", "ratio", "floor");
    for (const RatioTarget& t : targets()) {
        // Both names are noted before the verdict, so a failed run that belongs to a target is not
        // counted again in the loop over errors.
        targeted[t.candidate] = targeted[t.baseline] = true;
        const Verdict v = judge(t, reporter);
        if (v.outcome == Outcome::NotRun) continue;
        met += v.outcome == Outcome::Met;
        // A failure counts as missed, even for a figure that is printed without a target.
        missed += v.outcome == Outcome::Missed || v.outcome == Outcome::Failed;
        suspect += v.outcome == Outcome::Suspect;
        const Figure& f = v.figure;
        if (v.outcome == Outcome::Failed) {
            std::printf("%-44s FAILED: %s\n", t.candidate.c_str(), v.note.c_str());
            // Each "target" line has eight tab-separated fields; the empty ones here keep the note
            // in the last column.
            if (out)
                std::fprintf(out, "target\tFAILED\t%s\t\t\t\t\t%s\n", t.candidate.c_str(), v.note.c_str());
            continue;
        }
        if (v.outcome == Outcome::Printed) {
            std::printf("%-44s %12.2f %12.2f %8.2f %s\n", t.candidate.c_str(), f.ns, f.baseline, f.ratio,
                        "printed, no target");
            if (out)
                std::fprintf(out, "target\tprinted\t%s\t%.2f\t%.2f\t%.2f\t\t\n", t.candidate.c_str(), f.ns,
                             f.baseline, f.ratio);
            continue;
        }
        std::printf("%-44s %12.2f %12.2f %8.2f %7s%.2f %s%s%s\n", t.candidate.c_str(), f.ns, f.baseline,
                    f.ratio, "<=", t.maxRatio, word(v.outcome), v.note.empty() ? "" : ": ", v.note.c_str());
        if (out)
            std::fprintf(out, "target\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%s\n", word(v.outcome),
                         t.candidate.c_str(), f.ns, f.baseline, f.ratio, t.maxRatio, v.note.c_str());
    }
    // Failures of runs that no target names would otherwise pass unseen.
    int failed = 0;
    for (const auto& [name, message] : reporter.errors) {
        if (targeted.count(name)) continue;
        ++failed;
        std::printf("%-44s FAILED: %s\n", name.c_str(), message.c_str());
        if (out) std::fprintf(out, "failure\t%s\t%s\n", name.c_str(), message.c_str());
    }
    if (out) std::fclose(out);
    std::printf("%d met, %d missed, %d suspect\n", met, missed, suspect);
    if (failed) std::printf("%d benchmark%s without a target failed\n", failed, failed == 1 ? "" : "s");
    // Targets that did not run leave the result untouched, so a filtered run can still succeed.
    return missed == 0 && suspect == 0 && failed == 0;
}

} // namespace

bool addRatioTarget(RatioTarget target) {
    targets().push_back(std::move(target));
    return true;
}

bool addPrintedRatio(const std::string& candidate, const std::string& baseline) {
    // The limit of 0 is never compared, because judge returns Printed before it reaches maxRatio.
    RatioTarget figure{candidate, baseline, 0};
    figure.paired = baseline.empty();
    figure.printed = true;
    return addRatioTarget(std::move(figure));
}

} // namespace kite::bench

int main(int argc, char** argv) {
    const kite::bench::Options options = kite::bench::takeOptions(&argc, argv);
    if (options.harnessCheck) {
        // The ordinary targets go before the checks register theirs, so the table holds the
        // checks' rows alone. This comes before the listing, which then shows the same set.
        kite::bench::targets().clear();
        kite::bench::registerHarnessChecks();
    }
    if (options.listTargets) {
        kite::bench::listTargets();
        return 0;
    }
    // A listing of the benchmarks prints their names alone.
    bool listing = false;
    // This has to look at argv before Initialize, which removes the flags it recognises.
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--benchmark_list_tests") == 0 ||
                  std::strcmp(argv[i], "--benchmark_list_tests=true") == 0;
    benchmark::Initialize(&argc, argv);
    // Status 2 sets a mistyped flag apart from status 1, a run whose table has a miss, a suspect
    // or a failure.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    kite::bench::RecordingReporter reporter;
    if (options.harnessCheck) {
        // Only the harness's own checks run, the whole set or one of them.
        const std::string filter = benchmark::GetBenchmarkFilter();
        // A filter naming HarnessCheck is used as given; another one is replaced, since it could
        // select ordinary benchmarks whose targets were cleared.
        benchmark::RunSpecifiedBenchmarks(
            &reporter, filter.find("HarnessCheck") != std::string::npos ? filter : "^HarnessCheck");
    } else {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    // A listing runs nothing, so there is no table to judge.
    if (listing) return 0;
    return kite::bench::printTable(reporter, options.targetsFile) ? 0 : 1;
}
