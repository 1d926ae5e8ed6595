#pragma once

#include <functional>
#include <string>

struct MHD_Daemon;

namespace kite::bench {

// An HTTP server inside the benchmark process (libmicrohttpd, a pool of threads) on 127.0.0.1.
// The handler maps a request path to a body that stays valid while the server runs, or null for
// a 404.
class LocalHttpServer {
public:
    using Handler = std::function<const std::string*(const std::string& path)>;

    explicit LocalHttpServer(Handler handler, unsigned threads = 4);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return _daemon != nullptr; }
    std::string url(const std::string& path) const;
    // Server threads.
    const std::string* bodyFor(const std::string& path) const;

private:
    Handler _handler;
    MHD_Daemon* _daemon = nullptr;
    int _port = 0;
};

} // namespace kite::bench
