// socket.io 0.9 packets as a server sends them, one a line, to a connection carrying the
// endpoints "/" and "/chat"; a client that hears "bye" disconnects in its delegate, and the
// connection closes at the end.
#include "FuzzApp.h"

#include "base/AutoreleasePool.h"
#include "network/SocketIO.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using kite::network::SIOClient;

class FuzzDelegate final : public kite::network::SIODelegate {
public:
    void onConnect(SIOClient* client) override { check(client); }
    void onMessage(SIOClient* client, const std::string& data) override {
        check(client);
        if (data == "bye") client->disconnect();
    }
    void onClose(SIOClient* client) override {
        check(client);
        ++closed;
    }
    void onError(SIOClient* client, const std::string&) override { check(client); }
    void fireEventToScript(SIOClient* client, const std::string&, const std::string& data) override {
        check(client);
        if (data == "bye") client->disconnect();
    }

    int closed = 0;

private:
    static void check(SIOClient* client) {
        if (!client || (client->getPath() != "/" && client->getPath() != "/chat")) __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kite::fuzz::quietLog();
        return true;
    }();
    (void)quiet;
    FuzzDelegate delegate;
    auto* socket = kite::network::SIOClientImpl::create("127.0.0.1", 1, false);
    for (const char* path : {"/", "/chat"}) {
        auto* client = new SIOClient("127.0.0.1", 1, path, socket, delegate);
        socket->addClient(path, client);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string packet = text.substr(start, end - start);
        kite::network::WebSocket::Payload payload;
        payload.data = packet.data();
        payload.length = static_cast<ssize_t>(packet.size());
        socket->onMessage(nullptr, payload);
        start = end + 1;
    }
    // The server's close: every client still there ends, and the connection goes.
    socket->onClose(nullptr);
    if (delegate.closed != 2) __builtin_trap();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
