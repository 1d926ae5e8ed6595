// Inflate throughput of ZipUtils given the right size hint, against zlib's own uncompress.
#include "base/ZipUtils.h"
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

void BM_ZipUtilsInflateWithHint(benchmark::State& state) {
    const Sample& s = sample();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        ssize_t n = kite::ZipUtils::inflateMemoryWithHint(
            s.stream.data(), static_cast<ssize_t>(s.stream.size()), &out, static_cast<ssize_t>(kPlainSize));
        if (n != static_cast<ssize_t>(kPlainSize)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out);
        free(out);
    }
    state.counters["items"] = kPlainSize;
}
BENCHMARK(BM_ZipUtilsInflateWithHint);

// Allocates its output the same way, so that only the inflate loops differ.
void BM_ZlibUncompress(benchmark::State& state) {
    const Sample& s = sample();
    for (auto _ : state) {
        auto* out = static_cast<unsigned char*>(malloc(kPlainSize));
        uLongf n = kPlainSize;
        if (uncompress(out, &n, s.stream.data(), s.stream.size()) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out);
        free(out);
    }
    state.counters["items"] = kPlainSize;
}
BENCHMARK(BM_ZlibUncompress);

// At least 0.95 of zlib's speed.
const bool kInflateTarget =
    kite::bench::addRatioTarget({"BM_ZipUtilsInflateWithHint", "BM_ZlibUncompress", 1.053});

} // namespace
