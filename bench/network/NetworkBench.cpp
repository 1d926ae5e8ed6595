// The HTTP client's queued sends against bare libcurl, and the WebSocket client's round trips and
// throughput against a bare libwebsockets client thread, on servers inside the process.
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "floors/NetworkFloors.h"
#include "harness/LocalHttpServer.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "network/HttpClient.h"
#include "network/WebSocket.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using kite::bench::Clock;
using kite::bench::EchoServer;
using kite::bench::Exchange;
using kite::bench::secondsSince;
using kite::network::WebSocket;

namespace network_bench {

// The main thread between reports: the Scheduler runs queued reports; it yields its core, so that
// on a loaded machine it does not keep the transfer threads waiting.
void spin() {
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    std::this_thread::yield();
}

// ---- 1,000 sequential 1 KiB GETs ----

constexpr int kGets = 1000;

struct GetFixture {
    std::string body = std::string(1024, 'g');
    kite::bench::LocalHttpServer server{[this](const std::string&) { return &body; }};
};

double clientGets(GetFixture& fixture) {
    kite::network::HttpClient* client = kite::network::HttpClient::getInstance();
    const std::string url = fixture.server.url("/get");
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kGets; ++i) {
        bool done = false;
        auto* request = new kite::network::HttpRequest();
        request->setRequestType(kite::network::HttpRequest::Type::GET);
        request->setUrl(url);
        request->setResponseCallback(
            [&done, &answered](kite::network::HttpClient*, kite::network::HttpResponse* response) {
                done = true;
                if (response && response->isSucceeded() && response->getResponseCode() == 200) ++answered;
            });
        client->send(request);
        request->release();
        while (!done && secondsSince(start) < 60) spin();
    }
    // Every GET must have been answered.
    return answered == kGets ? secondsSince(start) : -1;
}

void BM_HttpClientSend1000GetsVsBareCurl(benchmark::State& state) {
    GetFixture fixture;
    if (!fixture.server.running()) return state.SkipWithError("no local server");
    kite::bench::PairedRounds rounds(
        [&] { return clientGets(fixture) / kGets; },
        // The client runs each transfer on its worker and calls back on the main thread between
        // frames: the floor's GETs take the same two hand-overs, on a worker thread of their own.
        [&] { return kite::bench::workerCurlGets(fixture.server.url("/get"), kGets, spin) / kGets; });
    rounds.run(state, 1, 1);
    // For comparison: the same GETs on the calling thread, with no hand-over.
    state.counters["bare_floor_ns_per_item"] =
        kite::bench::bareCurlGets(fixture.server.url("/get"), kGets) * 1e9 / kGets;
}
BENCHMARK(BM_HttpClientSend1000GetsVsBareCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

const bool kGetTarget = kite::bench::addRatioTarget(
    {"BM_HttpClientSend1000GetsVsBareCurl/iterations:3/manual_time", "", 1.3, 0, true});

// ---- the engine's client, driven from the main thread ----

class EchoDelegate : public WebSocket::Delegate {
public:
    void onOpen(WebSocket*) override { open = true; }
    void onMessage(WebSocket*, const WebSocket::Payload& message) override {
        received += static_cast<size_t>(message.length);
        ++messages;
    }
    void onClose(WebSocket*) override { closed = true; }
    void onError(WebSocket*, const WebSocket::ErrorKind&) override { closed = true; }
    bool open = false, closed = false;
    size_t received = 0;
    int messages = 0;
};

// `count` messages of `size` bytes, each sent once the previous echo arrived. Between updates the
// main thread sleeps for `pause`: for long transfers it then leaves its core to the transfer.
Exchange engineExchange(const EchoServer& server, int count, size_t size,
                        std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    EchoDelegate delegate;
    WebSocket client;
    Exchange result;
    client.connect(delegate, "ws://127.0.0.1:" + std::to_string(server.port()) + "/");
    const auto opened = Clock::now();
    while (!delegate.open && !delegate.closed && secondsSince(opened) < 10) spin();
    if (!delegate.open) return result;
    const std::string message(size, 'm');
    const auto start = Clock::now();
    for (int i = 0; i < count && !delegate.closed; ++i) {
        const auto sent = Clock::now();
        client.send(reinterpret_cast<const unsigned char*>(message.data()),
                    static_cast<unsigned>(message.size()));
        while (delegate.messages <= i && !delegate.closed && secondsSince(start) < 60) {
            spin();
            if (pause.count()) std::this_thread::sleep_for(pause);
        }
        result.roundTrips.push_back(secondsSince(sent));
    }
    result.seconds = delegate.messages == count ? secondsSince(start) : -1;
    client.close();
    return result;
}

constexpr int kRoundTrips = 10000;
constexpr size_t kSmall = 32;
constexpr size_t kLarge = 10 * 1000 * 1000;

void BM_WebSocket10000RoundTripsVsBareLws(benchmark::State& state) {
    EchoServer server;
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    std::vector<double> engineTrips;
    kite::bench::PairedRounds rounds(
        [&] {
            Exchange exchange = engineExchange(server, kRoundTrips, kSmall);
            engineTrips.insert(engineTrips.end(), exchange.roundTrips.begin(), exchange.roundTrips.end());
            return exchange.seconds / kRoundTrips;
        },
        // The client's connection runs on its own thread and delivers on the main thread between
        // frames, whose sends wake that thread: the floor takes the same steps.
        [&] {
            return kite::bench::handedOverExchange(server, kRoundTrips, kSmall, spin).seconds / kRoundTrips;
        });
    rounds.run(state, 1, 1);
    state.counters["median_round_trip_ms"] = kite::bench::median(engineTrips) * 1000;
    // For comparison: the same exchange on one thread, with no hand-over.
    state.counters["bare_floor_ns_per_item"] =
        kite::bench::bareExchange(server, kRoundTrips, kSmall).seconds * 1e9 / kRoundTrips;
}
BENCHMARK(BM_WebSocket10000RoundTripsVsBareLws)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

const bool kRoundTripTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket10000RoundTripsVsBareLws/iterations:2/manual_time", "", 1.5, 0, true});

// 10 MB out and back: time per transfer; at least 0.8 of the bare throughput is 1.25 of its time.
void BM_WebSocket10MBEchoVsBareLws(benchmark::State& state) {
    EchoServer server;
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    kite::bench::PairedRounds rounds(
        [&] { return engineExchange(server, 1, kLarge, std::chrono::microseconds(500)).seconds; },
        [&] { return kite::bench::bareExchange(server, 1, kLarge).seconds; });
    rounds.run(state, 1, 1);
}
BENCHMARK(BM_WebSocket10MBEchoVsBareLws)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bool kThroughputTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket10MBEchoVsBareLws/iterations:3/manual_time", "", 1.25, 0, true});

} // namespace network_bench
