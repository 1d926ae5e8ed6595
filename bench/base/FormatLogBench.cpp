// Per-call cost of formatting and logging, against the C library's own formatting of the same text.
#include "base/Log.h"
#include "base/StringUtils.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_StringUtilsFormat(benchmark::State& state) {
    for (auto _ : state) {
        std::string text =
            kite::StringUtils::format("sprite %d at (%.2f, %.2f) named %s", 42, 1.5, 2.25, "hero");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StringUtilsFormat);

void BM_SnprintfIntoString(benchmark::State& state) {
    for (auto _ : state) {
        char buffer[128];
        int n = snprintf(buffer, sizeof buffer, "sprite %d at (%.2f, %.2f) named %s", 42, 1.5, 2.25, "hero");
        std::string text(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SnprintfIntoString);

// Standard output goes to /dev/null for the run; the line is still formatted, written and flushed.
void BM_Log(benchmark::State& state) {
    FILE* saved = stdout;
    stdout = fopen("/dev/null", "w");
    for (auto _ : state) kite::log("sprite %d at (%.2f, %.2f) named %s", 42, 1.5, 2.25, "hero");
    fclose(stdout);
    stdout = saved;
}
BENCHMARK(BM_Log);

void BM_FprintfFlush(benchmark::State& state) {
    FILE* out = fopen("/dev/null", "w");
    for (auto _ : state) {
        fprintf(out, "kite: sprite %d at (%.2f, %.2f) named %s\n", 42, 1.5, 2.25, "hero");
        fflush(out);
    }
    fclose(out);
}
BENCHMARK(BM_FprintfFlush);

// Formatting allocates only the result (no 100 KB scratch buffer), so it stays near snprintf.
const bool kFormatTarget =
    kite::bench::addRatioTarget({"BM_StringUtilsFormat", "BM_SnprintfIntoString", 1.5});
const bool kLogTarget = kite::bench::addRatioTarget({"BM_Log", "BM_FprintfFlush", 1.5});

} // namespace
