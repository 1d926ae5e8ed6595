// One 16 MiB message received by the engine's client in 1 KiB pieces against the same message in
// 64 KiB pieces: joining many pieces costs no more than joining a few.
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "floors/NetworkFloors.h"
#include "harness/LocalWebSocketServer.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "network/WebSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

using kite::bench::Clock;
using kite::bench::secondsSince;
using kite::network::WebSocket;

namespace websocket_pieces_bench {

constexpr size_t kMessage = 16u << 20;
constexpr size_t kSmallPiece = 1024;
constexpr size_t kLargePiece = 65536;
// The server writes its frames in chunks of this size.
constexpr size_t kWriteChunk = 256 * 1024;

// The message as the server's frames: a binary first frame, continuations, the last one final.
std::string framesOf(size_t piece) {
    std::string frames;
    for (size_t at = 0; at < kMessage; at += piece) {
        const size_t n = std::min(piece, kMessage - at);
        frames += char((at + n == kMessage ? 0x80 : 0) | (at == 0 ? 0x2 : 0x0));
        // The length in 7 bits, or 126 and 16 bits, or 127 and 64 bits, most significant first.
        const int lengthBytes = n < 126 ? 0 : n < 65536 ? 2 : 8;
        frames += char(lengthBytes == 0 ? n : lengthBytes == 2 ? 126 : 127);
        for (int i = lengthBytes - 1; i >= 0; --i) frames += char((uint64_t(n) >> (8 * i)) & 0xff);
        frames.append(n, 'p');
    }
    return frames;
}

// Sends the message to each connection as it opens, cut in the pieces its path names ("/1024").
struct PiecesServer {
    std::map<std::string, std::string> frames{{"/1024", framesOf(kSmallPiece)},
                                              {"/65536", framesOf(kLargePiece)}};
    std::vector<unsigned char> chunk = std::vector<unsigned char>(LWS_PRE + kWriteChunk);
};

struct Session {
    const std::string* frames = nullptr;
    size_t sent = 0;
};

int piecesCallback(lws* wsi, lws_callback_reasons reason, void* user, void*, size_t) {
    auto* session = static_cast<Session*>(user);
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED: {
        auto* server = static_cast<PiecesServer*>(lws_context_user(lws_get_context(wsi)));
        char path[32] = {};
        lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI);
        auto found = server->frames.find(path);
        new (session) Session{found == server->frames.end() ? nullptr : &found->second, 0};
        lws_callback_on_writable(wsi);
        break;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (!session->frames || session->sent == session->frames->size()) break;
        auto* server = static_cast<PiecesServer*>(lws_context_user(lws_get_context(wsi)));
        const size_t n = std::min(kWriteChunk, session->frames->size() - session->sent);
        std::memcpy(server->chunk.data() + LWS_PRE, session->frames->data() + session->sent, n);
        // What the socket does not take the library keeps and writes before the next callback.
        if (lws_write(wsi, server->chunk.data() + LWS_PRE, n, LWS_WRITE_RAW) < 0) return -1;
        session->sent += n;
        if (session->sent < session->frames->size()) lws_callback_on_writable(wsi);
        break;
    }
    default:
        break;
    }
    return 0;
}

class MessageDelegate : public WebSocket::Delegate {
public:
    void onOpen(WebSocket*) override {}
    void onMessage(WebSocket*, const WebSocket::Payload& message) override {
        whole = message.length == ssize_t(kMessage) &&
                std::all_of(message.data, message.data + message.length, [](char c) { return c == 'p'; });
        received = true;
    }
    void onClose(WebSocket*) override { closed = true; }
    void onError(WebSocket*, const WebSocket::ErrorKind&) override { closed = true; }
    bool received = false, whole = false, closed = false;
};

// Seconds from connect until the message was delivered on the main thread; -1 when it was not
// delivered whole.
double receive(const kite::bench::LocalWebSocketServer& server, size_t piece) {
    MessageDelegate delegate;
    WebSocket client;
    const auto start = Clock::now();
    client.connect(delegate, server.url("/" + std::to_string(piece)));
    while (!delegate.received && !delegate.closed && secondsSince(start) < 120) {
        kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        std::this_thread::yield();
    }
    const double seconds = secondsSince(start);
    client.close();
    return delegate.whole ? seconds : -1;
}

void BM_WebSocket16MiBIn1KiBPiecesVs64KiBPieces(benchmark::State& state) {
    PiecesServer pieces;
    kite::bench::LocalWebSocketServer server(piecesCallback, sizeof(Session), &pieces);
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    kite::bench::PairedRounds rounds([&] { return receive(server, kSmallPiece); },
                                     [&] { return receive(server, kLargePiece); });
    rounds.run(state, 1, 1);
}
BENCHMARK(BM_WebSocket16MiBIn1KiBPiecesVs64KiBPieces)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

const bool kPiecesTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket16MiBIn1KiBPiecesVs64KiBPieces/iterations:3/manual_time", "", 2.0, 0, true});

} // namespace websocket_pieces_bench
