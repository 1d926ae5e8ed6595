// 100 asynchronous loads of distinct small PNG files (32 x 32 RGBA) asked by a script, whose
// callbacks count the textures, against the same 100 asked from C++ with C++ callbacks that
// count, in paired rounds (PairedRounds.h) by the main thread's CPU time: the asking call and
// every frame until the last callback ran (the cache makes one texture per frame). A script's
// callback receives the texture's script object, which the binding must make for it, and runs
// the script's function; the C++ callbacks of the target's floor make the object too
// (js_get_or_create_proxy) and call the same function with it (JS_CallFunctionValue), so the
// figure is what the binding adds. Two figures without a target: against C++ callbacks that make
// the object and count in C++ (the function's own run then counts against the binding), and
// against C++ callbacks that take the bare pointer. Each side keeps one cache, emptied before
// each round; the loader thread's decoding is not counted. Target: at most 1.1 times.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/PngTextureFiles.h"
#include "harness/Targets.h"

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
  var i = 0;
  for (; i < count; ++i) cache.addImageAsync(asyncBench.paths[i], asyncBench.done);
  return i;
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

// Main-thread CPU seconds of `ask` and of the frames until `answered()` reaches the count. The
// main thread waits (not counted) until the loader thread has decoded every file, then steps the
// frames back to back, so every frame timed delivers one result on both sides: frames that find
// nothing decoded yet would only count how fast the loader thread was, and a sleep between frames
// would hand the core to other work and bring the main thread back to cold caches (on a loaded
// machine that swamped the figure with whichever side woke up colder).
template <class Ask, class Answered>
double scriptAsyncRound(kite::TextureCache* cache, Ask ask, Answered answered, double* askTotal,
                        int* frames) {
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    const double asking = kite::bench::threadCpuSecondsInPool([&] { ask(cache); });
    *askTotal += asking;
    double cpu = asking;
    // A cached file answers at once and queues nothing: wait for what was queued.
    const size_t queued = size_t(kScriptAsyncFiles - answered());
    for (int wait = 0; cache->getQueuedResultCount() < queued && wait < 200000; ++wait)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    for (int frame = 0; answered() < kScriptAsyncFiles && frame < 100000; ++frame) {
        cpu += kite::bench::threadCpuSecondsInPool([&] { scheduler->update(1.0f / 60.0f); });
        ++*frames;
    }
    return cpu;
}

// The script's count, read without evaluating anything: a script compiled every frame would fill
// the script heap and the allocator on the script side only.
int scriptHeard(JSContext* cx, JS::HandleObject counter) {
    JS::RootedValue heard(cx);
    return JS_GetProperty(cx, counter, "heard", &heard) && heard.isNumber() ? int(heard.toNumber()) : -1;
}

// What the floor's C++ callbacks do with each texture.
enum class NativeCallback {
    BarePointer,    // count the pointer
    ScriptObject,   // make the texture's script object, count in C++
    ScriptFunction, // make the object and call the script's callback with it (the fair floor)
};

void scriptAddImageAsyncVsCpp(benchmark::State& state, NativeCallback kind) {
    ScriptAsyncFixture& fixture = ScriptAsyncFixture::get();
    if (!fixture.ready()) return state.SkipWithError("no headless GL context or files");
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // One cache a side for every round, emptied before each (as scripts keep the director's).
    auto* scriptCache = new kite::TextureCache();
    auto* nativeCache = new kite::TextureCache();
    js_proxy* proxy = js_get_or_create_proxy(cx, scriptCache);
    JS::RootedValue object(cx, proxy ? JS::ObjectValue(*proxy->obj) : JS::NullValue());
    JS::RootedValue counterValue(cx, kite::bench::scriptValue("asyncBench"));
    if (!counterValue.isObject()) return state.SkipWithError("no asyncBench in the script world");
    JS::RootedObject counter(cx, &counterValue.toObject());
    JS::RootedValue done(cx);
    if (!JS_GetProperty(cx, counter, "done", &done) || !done.isObject())
        return state.SkipWithError("no asyncBench.done in the script world");
    bool missed = false;
    // The asking calls' share of each side, summed over all rounds.
    double scriptAsk = 0, nativeAsk = 0;
    int scriptFrames = 0, nativeFrames = 0;
    const auto scripted = [&] {
        scriptCache->removeAllTextures();
        const double cpu = scriptAsyncRound(
            scriptCache,
            [&](kite::TextureCache*) {
                kite::bench::timedScriptCall(state, "asyncBenchLoad", object, kScriptAsyncFiles);
            },
            [&] { return scriptHeard(cx, counter); }, &scriptAsk, &scriptFrames);
        missed = missed || scriptHeard(cx, counter) != kScriptAsyncFiles;
        return cpu;
    };
    const auto native = [&] {
        nativeCache->removeAllTextures();
        int heard = 0;
        JS::RootedValue zero(cx, JS::Int32Value(0));
        JS_SetProperty(cx, counter, "heard", zero);
        const auto callback = [&heard, &done, cx, kind](kite::Texture2D* texture) {
            if (!texture) return;
            if (kind == NativeCallback::BarePointer) {
                ++heard;
                return;
            }
            js_proxy* linked = js_get_or_create_proxy(cx, texture);
            if (!linked) return;
            if (kind == NativeCallback::ScriptObject) {
                ++heard;
                return;
            }
            JS::RootedValueArray<1> argv(cx);
            argv[0].setObject(*linked->obj);
            JS::RootedValue result(cx);
            if (!JS_CallFunctionValue(cx, nullptr, done, argv, &result)) JS_ClearPendingException(cx);
        };
        const auto answered = [&] {
            return kind == NativeCallback::ScriptFunction ? scriptHeard(cx, counter) : heard;
        };
        const double cpu = scriptAsyncRound(
            nativeCache,
            [&](kite::TextureCache* c) {
                for (const std::string& path : fixture.paths) c->addImageAsync(path, callback);
            },
            answered, &nativeAsk, &nativeFrames);
        missed = missed || answered() != kScriptAsyncFiles;
        return cpu;
    };
    // One round a side first, not counted: the script's functions are compiled by then, as in a
    // running game. A collection then leaves the long-lived objects (the script's functions, the
    // cache's object) tenured, as a game's are after its first seconds; a young world would have
    // every callback pay the store buffer's entries for objects no game keeps young.
    scripted();
    native();
    JS_GC(cx);
    scriptAsk = nativeAsk = 0;
    scriptFrames = nativeFrames = 0;
    kite::bench::PairedRounds rounds(scripted, native);
    rounds.run(state, kScriptAsyncFiles);
    scriptCache->release();
    nativeCache->release();
    const double asked = 2.0 * double(state.iterations()) * kScriptAsyncFiles;
    state.counters["ask_ns_per_item"] = scriptAsk * 1e9 / asked;
    state.counters["floor_ask_ns_per_item"] = nativeAsk * 1e9 / asked;
    const double sides = 2.0 * double(state.iterations());
    state.counters["frames"] = double(scriptFrames) / sides;
    state.counters["floor_frames"] = double(nativeFrames) / sides;
    if (missed) state.SkipWithError("callbacks were missed");
}

void BM_ScriptAddImageAsync100VsCppCallingScript(benchmark::State& state) {
    scriptAddImageAsyncVsCpp(state, NativeCallback::ScriptFunction);
}
// Forty paired rounds: a round is about a millisecond of CPU, and the median of ten swung from 1.08
// to 1.99 between runs on a loaded machine.
BENCHMARK(BM_ScriptAddImageAsync100VsCppCallingScript)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// For reference: against C++ callbacks that make the script object but run no script.
void BM_ScriptAddImageAsync100VsCpp(benchmark::State& state) {
    scriptAddImageAsyncVsCpp(state, NativeCallback::ScriptObject);
}
BENCHMARK(BM_ScriptAddImageAsync100VsCpp)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// For reference: against C++ callbacks that make no script object.
void BM_ScriptAddImageAsync100VsBareCpp(benchmark::State& state) {
    scriptAddImageAsyncVsCpp(state, NativeCallback::BarePointer);
}
BENCHMARK(BM_ScriptAddImageAsync100VsBareCpp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kScriptAsyncTargets = kite::bench::addRatioTarget(
    {"BM_ScriptAddImageAsync100VsCppCallingScript/iterations:40/manual_time", "", 1.1, 0, true});

} // namespace
