// 200 asynchronous PNG loads (128 x 128 RGBA, each file different) through the texture cache,
// with the main thread stepping 60 Hz frames: the frames until every callback ran, the longest
// main-thread time of one frame (scheduler update, where the cache makes at most one texture) and
// the main thread's time per texture, against the baseline of one synchronous load (read, decode
// and upload on the main thread).
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/FileUtils.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "harness/PairedRounds.h"
#include "harness/PngTextureFiles.h"
#include "harness/Targets.h"
#include "platform/PlatformView.h"
#include "platform/PngWriter.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace texture_cache_bench {

constexpr int kFiles = 200;
constexpr int kSide = 128;
constexpr auto kFrame = std::chrono::microseconds(16667);

using Clock = std::chrono::steady_clock;

// The headless context and a folder of kFiles PNG files, made once.
struct Fixture : kite::bench::PngTextureFiles {
    static Fixture& get() {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture() : PngTextureFiles("kite-texture-bench-", "t", kFiles, kSide) {}
};

// What one run of kFiles asynchronous loads cost the main thread.
struct AsyncRun {
    int64_t frames = 0;
    double longestFrame = 0;  // seconds
    double mainThread = 0;    // seconds, all frames
    double mainThreadCpu = 0; // CPU seconds of the main thread, all frames
    int textures = 0;         // callbacks that got a texture of the file's size
};

AsyncRun runAsyncLoads(const Fixture& fixture) {
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    auto* cache = new kite::TextureCache();
    int answered = 0;
    AsyncRun run;
    for (const std::string& path : fixture.paths)
        cache->addImageAsync(path, [&answered, &run](kite::Texture2D* texture) {
            ++answered;
            if (texture && texture->getPixelsWide() == kSide && texture->getPixelsHigh() == kSide)
                ++run.textures;
        });
    while (answered < kFiles && run.frames < 100000) {
        const auto start = Clock::now();
        const double cpuStart = kite::bench::threadCpuSeconds();
        scheduler->update(1.0f / 60.0f);
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        run.mainThreadCpu += kite::bench::threadCpuSeconds() - cpuStart;
        const auto spent = Clock::now() - start;
        const double seconds = std::chrono::duration<double>(spent).count();
        run.longestFrame = std::max(run.longestFrame, seconds);
        run.mainThread += seconds;
        ++run.frames;
        std::this_thread::sleep_for(kFrame - std::min<Clock::duration>(spent, kFrame));
    }
    cache->release();
    return run;
}

// The time is the longest frame.
void BM_TextureCacheAsync200(benchmark::State& state) {
    Fixture& fixture = Fixture::get();
    if (!fixture.ready()) return state.SkipWithError("no headless GL context or files");
    AsyncRun run;
    for (auto _ : state) {
        run = runAsyncLoads(fixture);
        state.SetIterationTime(run.longestFrame);
    }
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["longest_frame_ms"] = run.longestFrame * 1000.0;
    state.counters["main_ms_per_texture"] = run.mainThread * 1000.0 / kFiles;
}
BENCHMARK(BM_TextureCacheAsync200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TextureCacheSyncLoadOne(benchmark::State& state) {
    Fixture& fixture = Fixture::get();
    if (!fixture.ready()) return state.SkipWithError("no headless GL context or files");
    auto* cache = new kite::TextureCache();
    size_t next = 0;
    for (auto _ : state) {
        cache->addImage(fixture.paths[next]);
        if (++next == fixture.paths.size()) {
            state.PauseTiming();
            cache->removeAllTextures();
            next = 0;
            state.ResumeTiming();
        }
    }
    cache->release();
}
BENCHMARK(BM_TextureCacheSyncLoadOne)->Unit(benchmark::kMillisecond);

// Every file loaded synchronously into a fresh cache; CPU seconds of the main thread per file.
double syncLoadsCpu(const Fixture& fixture) {
    auto* cache = new kite::TextureCache();
    const double start = kite::bench::threadCpuSeconds();
    for (const std::string& path : fixture.paths) cache->addImage(path);
    const double spent = kite::bench::threadCpuSeconds() - start;
    cache->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return spent / kFiles;
}

// The main thread's CPU time per texture, asynchronous against synchronous loads, in interleaved
// rounds: on a loaded machine its wall time counts the time it waits for a core, and the decoding
// threads' load makes that wait longer on the asynchronous side.
void BM_TextureCacheAsyncMainThreadVsSync(benchmark::State& state) {
    Fixture& fixture = Fixture::get();
    if (!fixture.ready()) return state.SkipWithError("no headless GL context or files");
    // A run that did not get every texture has not done its work: no figure.
    kite::bench::PairedRounds rounds(
        [&] {
            const AsyncRun run = runAsyncLoads(fixture);
            return run.textures == kFiles ? run.mainThreadCpu / kFiles : -1.0;
        },
        [&] { return syncLoadsCpu(fixture); });
    rounds.run(state, 1);
}
BENCHMARK(BM_TextureCacheAsyncMainThreadVsSync)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Decoding is off the main thread: per texture the main thread spends less than one synchronous
// load (read, decode and upload); only the upload is left to it, so a third of the floor is no
// sign of skipped work (every texture is checked above). The longest frame is printed as a figure only: it is
// a maximum over 200 frames and carries the machine's scheduling noise.
const bool kTextureCacheTarget = kite::bench::addRatioTarget(
    {"BM_TextureCacheAsyncMainThreadVsSync/iterations:3/manual_time", "", 1.0, 0, true, 0.1});

} // namespace texture_cache_bench
