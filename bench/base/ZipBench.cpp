// Inflate throughput of ZipUtils given the right size hint, against zlib's own uncompress.
#include "base/ZipUtils.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr size_t kPlainSize = 4 * 1024 * 1024;

// Compressible text (about 4:1) and its zlib stream.
struct Sample {
    std::vector<unsigned char> plain;
    std::vector<unsigned char> stream;

    Sample() {
        std::mt19937 random(11);
        plain.reserve(kPlainSize);
        while (plain.size() < kPlainSize) {
            const unsigned length = 2 + random() % 8;
            for (unsigned i = 0; i < length; ++i)
                plain.push_back(static_cast<unsigned char>('a' + random() % 26));
            plain.push_back(' ');
        }
        plain.resize(kPlainSize);
        uLongf size = compressBound(plain.size());
        stream.resize(size);
        compress2(stream.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
        stream.resize(size);
    }
};

const Sample& sample() {
    static const Sample s;
    return s;
}

// Thread CPU seconds of one inflate through ZipUtils with the right size hint; negative when it
// does not give the plain bytes' size.
double inflateWithHintSeconds(const Sample& s) {
    const double start = kite::bench::threadCpuSeconds();
    unsigned char* out = nullptr;
    const ssize_t n = kite::ZipUtils::inflateMemoryWithHint(
        s.stream.data(), static_cast<ssize_t>(s.stream.size()), &out, static_cast<ssize_t>(kPlainSize));
    benchmark::DoNotOptimize(out);
    free(out);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    return n == static_cast<ssize_t>(kPlainSize) ? seconds : -1;
}

// zlib's uncompress into a block allocated the same way, so that only the inflate loops differ.
double uncompressSeconds(const Sample& s) {
    const double start = kite::bench::threadCpuSeconds();
    auto* out = static_cast<unsigned char*>(malloc(kPlainSize));
    uLongf n = kPlainSize;
    const bool ok = uncompress(out, &n, s.stream.data(), s.stream.size()) == Z_OK && n == kPlainSize;
    benchmark::DoNotOptimize(out);
    free(out);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    return ok ? seconds : -1;
}

// Both in interleaved rounds (PairedRounds.h), so that load hits both sides alike.
void BM_ZipUtilsInflateWithHint(benchmark::State& state) {
    const Sample& s = sample();
    kite::bench::PairedRounds rounds([&] { return inflateWithHintSeconds(s); },
                                     [&] { return uncompressSeconds(s); });
    rounds.run(state, kPlainSize, 1);
}
BENCHMARK(BM_ZipUtilsInflateWithHint)->Iterations(40)->UseManualTime();

// At least 0.95 of zlib's speed.
const bool kInflateTarget =
    kite::bench::addRatioTarget({"BM_ZipUtilsInflateWithHint/iterations:40/manual_time", "", 1.053, 0, true});

} // namespace
