// 100 asynchronous loads of distinct small PNG files (32 x 32 RGBA) asked by a script, whose
// callbacks count the textures, against the same 100 asked from C++ with C++ callbacks that
// count, in paired rounds (PairedRounds.h) by the main thread's CPU time: the asking call and
// every frame until the last callback ran (the cache makes one texture per frame). Each round
// uses a new cache; the loader thread's decoding is not counted. Target: at most 1.1 times.
#include "PairedRounds.h"
#include "PngTextureFiles.h"
#include "ScriptLoops.h"
#include "Targets.h"

#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "bindings/Proxy.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kScriptAsyncFiles = 100;
constexpr int kScriptAsyncSide = 32;

const char* const kScriptAsyncScript = R"JS(
var asyncBench = { heard: 0, paths: [] };
asyncBench.done = function (texture) { if (texture) asyncBench.heard++; };
function asyncBenchLoad(cache, count) {
  asyncBench.heard = 0;
  for (var i = 0; i < count; ++i) cache.addImageAsync(asyncBench.paths[i], asyncBench.done);
}
)JS";

// The headless context, the files and the script host with their paths, made once.
struct ScriptAsyncFixture : kite::bench::PngTextureFiles {
    static ScriptAsyncFixture& get() {
        static ScriptAsyncFixture fixture;
        return fixture;
    }

private:
    ScriptAsyncFixture() : PngTextureFiles("kite-script-async-", "a", kScriptAsyncFiles, kScriptAsyncSide) {
        ScriptingCore* core = kite::bench::startScriptHost();
        core->executeString(kScriptAsyncScript);
        for (const std::string& path : paths)
            core->executeString(("asyncBench.paths.push(\"" + path + "\");").c_str());
    }
};

// Main-thread CPU seconds of `ask` and of the frames until `answered()` reaches the count; the
// waits between frames (for the loader thread) are not counted.
template <class Ask, class Answered>
double scriptAsyncRound(kite::TextureCache* cache, Ask ask, Answered answered, double* askTotal) {
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    const double asking = kite::bench::threadCpuSecondsInPool([&] { ask(cache); });
    *askTotal += asking;
    double cpu = asking;
    for (int frame = 0; answered() < kScriptAsyncFiles && frame < 100000; ++frame) {
        cpu += kite::bench::threadCpuSecondsInPool([&] { scheduler->update(1.0f / 60.0f); });
        if (cache->getQueuedResultCount() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cpu;
}

void BM_ScriptAddImageAsync100VsCpp(benchmark::State& state) {
    ScriptAsyncFixture& fixture = ScriptAsyncFixture::get();
    if (!fixture.ready()) return state.SkipWithError("no headless GL context or files");
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    bool missed = false;
    // The asking calls' share of each side, summed over all rounds.
    double scriptAsk = 0, nativeAsk = 0;
    const auto scripted = [&] {
        auto* cache = new kite::TextureCache();
        js_proxy* proxy = js_get_or_create_proxy(cx, cache);
        JS::RootedValue object(cx, proxy ? JS::ObjectValue(*proxy->obj) : JS::NullValue());
        const double cpu = scriptAsyncRound(
            cache,
            [&](kite::TextureCache*) {
                kite::bench::timedScriptCall("asyncBenchLoad", object, kScriptAsyncFiles);
            },
            [] { return int(kite::bench::scriptValue("asyncBench.heard").toNumber()); }, &scriptAsk);
        missed = missed || kite::bench::scriptValue("asyncBench.heard").toNumber() != kScriptAsyncFiles;
        cache->release();
        return cpu;
    };
    const auto native = [&] {
        auto* cache = new kite::TextureCache();
        int heard = 0;
        const double cpu = scriptAsyncRound(
            cache,
            [&](kite::TextureCache* c) {
                for (const std::string& path : fixture.paths)
                    c->addImageAsync(path, [&heard](kite::Texture2D* texture) { heard += texture ? 1 : 0; });
            },
            [&] { return heard; }, &nativeAsk);
        missed = missed || heard != kScriptAsyncFiles;
        cache->release();
        return cpu;
    };
    kite::bench::PairedRounds rounds(scripted, native);
    rounds.run(state, kScriptAsyncFiles);
    const double asked = 2.0 * double(state.iterations()) * kScriptAsyncFiles;
    state.counters["ask_ns_per_item"] = scriptAsk * 1e9 / asked;
    state.counters["floor_ask_ns_per_item"] = nativeAsk * 1e9 / asked;
    if (missed) state.SkipWithError("callbacks were missed");
}
BENCHMARK(BM_ScriptAddImageAsync100VsCpp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kScriptAsyncTargets = kite::bench::addRatioTarget(
    {"BM_ScriptAddImageAsync100VsCpp/iterations:10/manual_time", "", 1.1, 0, true});

} // namespace
