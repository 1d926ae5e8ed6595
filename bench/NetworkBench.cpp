// The HTTP client's queued sends against bare libcurl, and the WebSocket client's round trips and
// throughput against a bare libwebsockets client thread, on servers inside the process.
#include "LocalHttpServer.h"
#include "PairedRounds.h"
#include "Targets.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Director.h"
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

using Clock = std::chrono::steady_clock;
using kite::network::WebSocket;

namespace {

// The clock is steady, so changes to the system time cannot distort a measurement or a timeout.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The main thread between reports: the Scheduler runs queued reports; it yields its core, so that
// on a loaded machine it does not keep the transfer threads waiting.
void spin() {
    // Callbacks queued for the main thread run inside this update, so the waiting loops must keep
    // calling spin() to see their flags change.
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    // The waiting loops do not return to a main loop that would empty the pool, so autoreleased
    // objects would otherwise gather for the whole run.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    std::this_thread::yield();
}

// ---- 1,000 sequential 1 KiB GETs ----

constexpr int kGets = 1000;

// The handler returns a pointer to body through the captured this. body is therefore declared
// first, so that the server is destroyed before it, and a fixture must not be copied or moved.
struct GetFixture {
    std::string body = std::string(1024, 'g');
    kite::bench::LocalHttpServer server{[this](const std::string&) { return &body; }};
};

// Sends one request, then spins until its response callback sets done. That callback arrives on
// this thread through spin(), so the measured time includes the way through the Scheduler as well
// as the transfer.
double clientGets(GetFixture& fixture) {
    kite::network::HttpClient* client = kite::network::HttpClient::getInstance();
    const std::string url = fixture.server.url("/get");
    const auto start = Clock::now();
    for (int i = 0; i < kGets; ++i) {
        bool done = false;
        auto* request = new kite::network::HttpRequest();
        request->setRequestType(kite::network::HttpRequest::Type::GET);
        request->setUrl(url);
        request->setResponseCallback(
            [&done](kite::network::HttpClient*, kite::network::HttpResponse*) { done = true; });
        client->send(request);
        // Gives up the reference that came from new.
        request->release();
        while (!done && secondsSince(start) < 60) spin();
    }
    return secondsSince(start);
}

// libcurl takes any other return value as a write error and aborts the transfer, so the full byte
// count is reported although nothing is kept.
size_t discard(char*, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->clear();
    return size * count;
}

// A new easy handle per GET means a new connection each time, because a handle's connection cache
// goes with it in the cleanup.
double bareGets(GetFixture& fixture) {
    const std::string url = fixture.server.url("/get");
    std::string sink;
    const auto start = Clock::now();
    for (int i = 0; i < kGets; ++i) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    return secondsSince(start);
}

void BM_HttpClientSend1000GetsVsBareCurl(benchmark::State& state) {
    GetFixture fixture;
    if (!fixture.server.running()) return state.SkipWithError("no local server");
    // Both sides return seconds per GET: a run of 0.2 s for 1,000 requests counts as 200
    // microseconds.
    kite::bench::PairedRounds rounds([&] { return clientGets(fixture) / kGets; },
                                     [&] { return bareGets(fixture) / kGets; });
    rounds.run(state, 1);
}
BENCHMARK(BM_HttpClientSend1000GetsVsBareCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The name includes the iteration count and manual time set just above, so they have to change
// together.
const bool kGetTarget = kite::bench::addRatioTarget(
    {"BM_HttpClientSend1000GetsVsBareCurl/iterations:3/manual_time", "", 1.3, 0, true});

// ---- a libwebsockets echo server on its own thread ----

struct EchoSession {
    // Holds LWS_PRE spare bytes followed by the payload gathered so far, or nothing between
    // messages.
    std::vector<unsigned char> incoming;
    std::deque<std::pair<std::vector<unsigned char>, bool>> outgoing; // LWS_PRE bytes in front
};

// Runs on the server's service thread. Received pieces gather in incoming, a complete message
// moves to outgoing, and the writable callback sends it back with the type it came with.
int echoCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* session = static_cast<EchoSession*>(user);
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED:
        // libwebsockets hands over raw memory of the requested size and runs no constructors, so
        // the session is constructed in place here and destroyed by hand when the connection
        // closes.
        new (session) EchoSession();
        break;
    case LWS_CALLBACK_CLOSED:
        session->~EchoSession();
        break;
    case LWS_CALLBACK_RECEIVE: {
        // lws_write puts the frame header into the LWS_PRE bytes before the payload. Reserving
        // them at the start lets the echo go out without another copy.
        if (session->incoming.empty()) session->incoming.resize(LWS_PRE);
        const auto* bytes = static_cast<const unsigned char*>(in);
        session->incoming.insert(session->incoming.end(), bytes, bytes + length);
        // A large message arrives over many calls, and its frame may be one of several fragments.
        // It is complete when this frame has no bytes left and is also the last fragment.
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi)) {
            session->outgoing.emplace_back(std::move(session->incoming), lws_frame_is_binary(wsi) != 0);
            // A moved-from vector has no guaranteed content. Clearing it makes the empty check
            // above hold, so the next message gets its LWS_PRE bytes again.
            session->incoming.clear();
            lws_callback_on_writable(wsi);
        }
        break;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (session->outgoing.empty() || lws_send_pipe_choked(wsi)) break;
        auto& [bytes, binary] = session->outgoing.front();
        lws_write(wsi, bytes.data() + LWS_PRE, bytes.size() - LWS_PRE,
                  binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
        // bytes refers into the front element, so it can be removed only after the write.
        session->outgoing.pop_front();
        // One message is sent per writable callback, so another callback is requested while
        // messages remain.
        if (!session->outgoing.empty()) lws_callback_on_writable(wsi);
        break;
    }
    default:
        break;
    }
    return 0;
}

// The constructor starts a thread that services the context until the destructor stops it. The
// thread captures this, and libwebsockets keeps pointing at _protocols, so the object must stay
// where it was built.
class EchoServer {
public:
    EchoServer() {
        lws_set_log_level(0, nullptr);
        // The session size tells libwebsockets how much memory to allot per connection for
        // echoCallback's user pointer.
        _protocols[0] = {"default-protocol", echoCallback, sizeof(EchoSession), 65536, 0, nullptr, 0};
        // An empty entry ends the protocol list.
        _protocols[1] = {nullptr, nullptr, 0, 0, 0, nullptr, 0};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen
        // number is read back below.
        info.port = 0;
        info.iface = "127.0.0.1";
        info.protocols = _protocols;
        info.gid = -1;
        info.uid = -1;
        _context = lws_create_context(&info);
        if (!_context) return;
        // "default" is the name libwebsockets gives the vhost it creates along with the context.
        _port = lws_get_vhost_listen_port(lws_get_vhost_by_name(_context, "default"));
        _thread = std::thread([this] {
            while (!_stop) lws_service(_context, 0);
        });
    }
    ~EchoServer() {
        // The order matters: the flag is set first, then the service call is woken so that the
        // loop sees it, then the thread is joined, and the context is destroyed once nothing uses
        // it.
        _stop = true;
        if (_context) lws_cancel_service(_context);
        if (_thread.joinable()) _thread.join();
        if (_context) lws_context_destroy(_context);
    }
    bool running() const { return _context && _port > 0; }
    int port() const { return _port; }

private:
    lws_protocols _protocols[2];
    lws_context* _context = nullptr;
    int _port = 0;
    // Written by the destroying thread while the service thread reads it, hence atomic.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// ---- the engine's client, driven from the main thread ----

class EchoDelegate : public WebSocket::Delegate {
public:
    // The fields are plain, not atomic, so these callbacks must run on the thread that polls them,
    // which they do from within spin().
    void onOpen(WebSocket*) override { open = true; }
    void onMessage(WebSocket*, const WebSocket::Payload& message) override {
        received += static_cast<size_t>(message.length);
        ++messages;
    }
    void onClose(WebSocket*) override { closed = true; }
    // An error counts as closed, so the waiting loops end instead of running to their timeout.
    void onError(WebSocket*, const WebSocket::ErrorKind&) override { closed = true; }
    bool open = false, closed = false;
    size_t received = 0;
    int messages = 0;
};

struct Exchange {
    double seconds = 0;
    std::vector<double> roundTrips;
};

// `count` messages of `size` bytes, each sent once the previous echo arrived. Between updates the
// main thread sleeps for `pause`: for long transfers it then leaves its core to the transfer.
Exchange engineExchange(const EchoServer& server, int count, size_t size,
                        std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    // Declared before the client, so that the delegate is destroyed after the client that refers
    // to it.
    EchoDelegate delegate;
    WebSocket client;
    Exchange result;
    client.connect(delegate, "ws://127.0.0.1:" + std::to_string(server.port()) + "/");
    const auto opened = Clock::now();
    while (!delegate.open && !delegate.closed && secondsSince(opened) < 10) spin();
    if (!delegate.open) return result;
    const std::string message(size, 'm');
    // Taken after the connection has opened, so the handshake is not part of the measured time.
    const auto start = Clock::now();
    for (int i = 0; i < count && !delegate.closed; ++i) {
        const auto sent = Clock::now();
        client.send(reinterpret_cast<const unsigned char*>(message.data()),
                    static_cast<unsigned>(message.size()));
        // Message i is answered when the count reaches i + 1: for i = 0 the loop waits until
        // messages is 1.
        while (delegate.messages <= i && !delegate.closed && secondsSince(start) < 60) {
            spin();
            // Round-trip runs pass no pause and skip the sleep, which would otherwise swamp the
            // short times they measure.
            if (pause.count()) std::this_thread::sleep_for(pause);
        }
        result.roundTrips.push_back(secondsSince(sent));
    }
    result.seconds = secondsSince(start);
    client.close();
    return result;
}

// ---- a bare libwebsockets client on a thread of its own ----

struct BareClient {
    // The client thread alone works on this while it runs. bareExchange reads the result after
    // joining, so no lock is needed.
    int count = 0;
    size_t size = 0;
    int sentCount = 0;
    size_t received = 0;
    bool waiting = false;
    bool done = false;
    Clock::time_point sent;
    std::vector<unsigned char> buffer;
    std::vector<char> message;
    Exchange result;
};

// The state comes from the context's user pointer, not from per-session memory. Sending and
// receiving alternate: a write sets waiting, and the complete echo clears it and asks for the next
// writable callback.
int bareCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
    auto* bare = static_cast<BareClient*>(lws_context_user(lws_get_context(wsi)));
    if (!bare) return 0;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        // A writable callback can also come unasked. The waiting flag keeps such a call from
        // sending a second message before the echo of the first.
        if (!bare->waiting && bare->sentCount < bare->count) {
            bare->sent = Clock::now();
            bare->waiting = true;
            ++bare->sentCount;
            lws_write(wsi, bare->buffer.data() + LWS_PRE, bare->size, LWS_WRITE_BINARY);
        }
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        // A message is assembled before it counts, as any client that hands messages on must.
        const auto* bytes = static_cast<const char*>(in);
        bare->message.insert(bare->message.end(), bytes, bytes + length);
        bare->received += length;
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi) &&
            bare->received >= bare->size) {
            // Swapping with an empty vector frees the memory, while clear() would keep the
            // capacity. Each message therefore pays for its own buffer.
            std::vector<char>().swap(bare->message);
            bare->result.roundTrips.push_back(secondsSince(bare->sent));
            bare->received = 0;
            bare->waiting = false;
            if (bare->sentCount == bare->count)
                bare->done = true;
            else
                lws_callback_on_writable(wsi);
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED:
        // Ends the service loop, since no further echo can come.
        bare->done = true;
        break;
    default:
        break;
    }
    return 0;
}

// Runs a whole client on a thread of its own and waits for it, so the caller sees an ordinary
// blocking call.
Exchange bareExchange(const EchoServer& server, int count, size_t size) {
    BareClient bare;
    bare.count = count;
    bare.size = size;
    // The payload starts after the LWS_PRE bytes: a 32-byte message needs a buffer of LWS_PRE +
    // 32.
    bare.buffer.assign(LWS_PRE + size, 'm');
    std::thread thread([&] {
        lws_protocols protocols[2] = {{"default-protocol", bareCallback, 0, 65536, 0, nullptr, 0},
                                      {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols;
        info.gid = -1;
        info.uid = -1;
        // bareCallback gets this pointer back through lws_context_user.
        info.user = &bare;
        lws_context* context = lws_create_context(&info);
        if (!context) return;
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof connect);
        connect.context = context;
        connect.address = "127.0.0.1";
        connect.port = server.port();
        connect.path = "/";
        connect.host = "127.0.0.1";
        connect.origin = "127.0.0.1";
        connect.protocol = "default-protocol";
        connect.ietf_version_or_minus_one = -1;
        lws_client_connect_via_info(&connect);
        auto start = Clock::now();
        while (!bare.done && secondsSince(start) < 60) {
            // The clock restarts until the first message has gone out, which leaves connecting out
            // of the time, as engineExchange does.
            if (bare.sentCount == 0) start = Clock::now();
            lws_service(context, 0);
        }
        // Read before the context is destroyed, so tearing it down is not counted.
        bare.result.seconds = secondsSince(start);
        lws_context_destroy(context);
    });
    thread.join();
    return bare.result;
}

constexpr int kRoundTrips = 10000;
constexpr size_t kSmall = 32;
constexpr size_t kLarge = 10 * 1000 * 1000;

void BM_WebSocket10000RoundTripsVsBareLws(benchmark::State& state) {
    EchoServer server;
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    // Gathers the trips of all engine runs, so the median covers every round and not just the
    // last. It is scaled from seconds to milliseconds.
    std::vector<double> engineTrips;
    kite::bench::PairedRounds rounds(
        [&] {
            Exchange exchange = engineExchange(server, kRoundTrips, kSmall);
            engineTrips.insert(engineTrips.end(), exchange.roundTrips.begin(), exchange.roundTrips.end());
            return exchange.seconds / kRoundTrips;
        },
        [&] { return bareExchange(server, kRoundTrips, kSmall).seconds / kRoundTrips; });
    rounds.run(state, 1);
    state.counters["median_round_trip_ms"] = kite::bench::median(engineTrips) * 1000;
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
    // The engine's side pauses 500 microseconds between updates here. That is little against a 10
    // MB transfer, whereas in the small round trips it would dominate.
    kite::bench::PairedRounds rounds(
        [&] { return engineExchange(server, 1, kLarge, std::chrono::microseconds(500)).seconds; },
        [&] { return bareExchange(server, 1, kLarge).seconds; });
    rounds.run(state, 1);
}
BENCHMARK(BM_WebSocket10MBEchoVsBareLws)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bool kThroughputTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket10MBEchoVsBareLws/iterations:3/manual_time", "", 1.25, 0, true});

} // namespace
