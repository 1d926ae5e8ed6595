#pragma once

#include <libwebsockets.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace kite::bench {

// A libwebsockets server on 127.0.0.1, serving on a thread of its own: one protocol,
// "default-protocol", whose callback finds `user` through lws_context_user and gets `sessionSize`
// bytes of session per connection. Given a certificate and its key (PEM files) it speaks TLS.
class LocalWebSocketServer {
public:
    struct Tls {
        std::string certificate;
        std::string key;
    };

    LocalWebSocketServer(lws_callback_function* callback, size_t sessionSize, void* user,
                         const Tls* tls = nullptr);
    ~LocalWebSocketServer();
    LocalWebSocketServer(const LocalWebSocketServer&) = delete;
    LocalWebSocketServer& operator=(const LocalWebSocketServer&) = delete;

    bool running() const { return _context && _port > 0; }
    int port() const { return _port; }
    // "ws://127.0.0.1:port" + path, "wss://" with TLS.
    std::string url(const std::string& path) const;

private:
    lws_protocols _protocols[2];
    lws_context* _context = nullptr;
    int _port = 0;
    bool _secure = false;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

} // namespace kite::bench
