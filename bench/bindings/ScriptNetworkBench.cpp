// The scripts' XMLHttpRequest and WebSocket against bare libcurl and a bare libwebsockets client
// thread, on servers inside the process: 1,000 sequential 1 KiB GETs, 10,000 32-byte echo round
// trips (with their median), and 10 MB out and back.
#include "floors/NetworkFloors.h"
#include "floors/ScriptLoops.h"
#include "harness/LocalHttpServer.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"
#include "bindings/network/NetworkBindings.h"
#include "core/Director.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

using kite::bench::Clock;
using kite::bench::secondsSince;

namespace script_network_bench {

// Stamps of the script's "__bench.stamp()" calls, and whether it called "__bench.done()".
std::vector<Clock::time_point> g_stamps;
bool g_done = false;

bool stamp(JSContext*, unsigned argc, JS::Value* vp) {
    g_stamps.push_back(Clock::now());
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool done(JSContext*, unsigned argc, JS::Value* vp) {
    g_done = true;
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

ScriptingCore* startedHost() {
    ScriptingCore* core = kite::bench::startScriptHost(false);
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue existing(cx);
    if (JS_GetProperty(cx, global, "__bench", &existing) && existing.isObject()) return core;
    register_all_XMLHttpRequest(cx, global);
    register_all_websocket(cx, global);
    static const JSFunctionSpec functions[] = {JS_FN("stamp", stamp, 0, 0), JS_FN("done", done, 0, 0),
                                               JS_FS_END};
    JS::RootedObject bench(cx, JS_NewPlainObject(cx));
    if (bench && JS_DefineFunctions(cx, bench, functions)) JS_DefineProperty(cx, global, "__bench", bench, 0);
    return core;
}

// The main thread between reports, as the engine's benchmarks drive it.
void spin(std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (pause.count())
        std::this_thread::sleep_for(pause);
    else
        std::this_thread::yield();
}

void frame() {
    spin();
}

// Runs the script text, then the frame loop until it called __bench.done(); seconds from the
// start of the script, or -1 when it did not finish.
double runUntilDone(const std::string& text, std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    ScriptingCore* core = startedHost();
    g_done = false;
    g_stamps.clear();
    const auto start = Clock::now();
    core->executeString(text.c_str());
    while (!g_done && secondsSince(start) < 120) spin(pause);
    return g_done ? secondsSince(start) : -1;
}

// ---- 1,000 sequential 1 KiB GETs ----

constexpr int kGets = 1000;

void BM_ScriptXhr1000GetsVsBareCurl(benchmark::State& state) {
    std::string body(1024, 'g');
    kite::bench::LocalHttpServer server([&body](const std::string&) { return &body; });
    if (!server.running()) return state.SkipWithError("no local server");
    const std::string url = server.url("/get");
    const std::string script =
        "(function () { var n = 0; (function next() {"
        "  if (n++ === " +
        std::to_string(kGets) +
        ") return __bench.done();"
        "  var x = new XMLHttpRequest(); x.open('GET', '" +
        url +
        "');"
        "  x.onreadystatechange = function () { if (x.responseText.length !== 1024) throw 1; next(); };"
        "  x.send(); })(); })();";
    kite::bench::PairedRounds rounds(
        [&] { return runUntilDone(script) / kGets; },
        // Each send runs on a thread of its own and its reply comes back on the main thread
        // between frames: so do the floor's.
        [&] { return kite::bench::threadPerGetCurlGets(url, kGets, frame) / kGets; });
    rounds.run(state, 1, 1);
    // For comparison: the same GETs on the calling thread, with no hand-over.
    state.counters["bare_floor_ns_per_item"] = kite::bench::bareCurlGets(url, kGets) * 1e9 / kGets;
}
BENCHMARK(BM_ScriptXhr1000GetsVsBareCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

const bool kGetTarget = kite::bench::addRatioTarget(
    {"BM_ScriptXhr1000GetsVsBareCurl/iterations:3/manual_time", "", 1.3, 0, true});

// ---- WebSocket echoes from script ----

// A script socket sending `count` binary messages of `size` bytes, each once the previous echo
// arrived, stamping each send; the last echo closes it.
std::string echoScript(int port, int count, size_t size) {
    return "(function () { var ws = new WebSocket('ws://127.0.0.1:" + std::to_string(port) +
           "/'); var message = new Uint8Array(" + std::to_string(size) +
           ").fill(109), n = 0;"
           "ws.onopen = function () { __bench.stamp(); ws.send(message); };"
           "ws.onmessage = function (e) { if (e.data.byteLength !== message.length) throw 1;"
           "  __bench.stamp(); if (++n === " +
           std::to_string(count) +
           ") { ws.close(); return; } ws.send(message); };"
           "ws.onclose = function () { __bench.done(); }; })();";
}

// Seconds from the first send to the last echo; the round trips go into trips.
double scriptExchange(int port, int count, size_t size, std::vector<double>* trips,
                      std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    // A stamp at the first send and one at each echo.
    if (runUntilDone(echoScript(port, count, size), pause) < 0 || g_stamps.size() != size_t(count) + 1)
        return -1;
    for (size_t i = 1; trips && i < g_stamps.size(); ++i)
        trips->push_back(std::chrono::duration<double>(g_stamps[i] - g_stamps[i - 1]).count());
    return std::chrono::duration<double>(g_stamps.back() - g_stamps.front()).count();
}

constexpr int kRoundTrips = 10000;
constexpr size_t kSmall = 32;
constexpr size_t kLarge = 10 * 1000 * 1000;

void BM_ScriptWebSocket10000RoundTripsVsBareLws(benchmark::State& state) {
    kite::bench::EchoServer server;
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    std::vector<double> trips;
    kite::bench::PairedRounds rounds(
        [&] { return scriptExchange(server.port(), kRoundTrips, kSmall, &trips) / kRoundTrips; },
        // The socket's connection thread delivers on the main thread between frames, whose sends
        // wake it: the floor takes the same steps.
        [&] {
            return kite::bench::handedOverExchange(server, kRoundTrips, kSmall, frame).seconds / kRoundTrips;
        });
    rounds.run(state, 1, 1);
    state.counters["median_round_trip_ms"] = kite::bench::median(trips) * 1000;
    // For comparison: the same exchange on one thread, with no hand-over.
    state.counters["bare_floor_ns_per_item"] =
        kite::bench::bareExchange(server, kRoundTrips, kSmall).seconds * 1e9 / kRoundTrips;
}
BENCHMARK(BM_ScriptWebSocket10000RoundTripsVsBareLws)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

const bool kRoundTripTarget = kite::bench::addRatioTarget(
    {"BM_ScriptWebSocket10000RoundTripsVsBareLws/iterations:2/manual_time", "", 1.5, 0, true});

// 10 MB out and back: at least 0.8 of the bare throughput is at most 1.25 of its time.
void BM_ScriptWebSocket10MBEchoVsBareLws(benchmark::State& state) {
    kite::bench::EchoServer server;
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    kite::bench::PairedRounds rounds(
        [&] { return scriptExchange(server.port(), 1, kLarge, nullptr, std::chrono::microseconds(500)); },
        [&] { return kite::bench::bareExchange(server, 1, kLarge).seconds; });
    rounds.run(state, 1, 1);
}
BENCHMARK(BM_ScriptWebSocket10MBEchoVsBareLws)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bool kThroughputTarget = kite::bench::addRatioTarget(
    {"BM_ScriptWebSocket10MBEchoVsBareLws/iterations:3/manual_time", "", 1.25, 0, true});

} // namespace script_network_bench
