#pragma once

#include "harness/LocalWebSocketServer.h"

#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The floors of the network benchmarks: a libwebsockets echo server on its own thread, a bare
// libwebsockets client on a thread of its own, and bare libcurl GETs (a new easy handle each).
namespace kite::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The echo server's library callback.
int echoCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length);

// Echoes every message back, in the library's server mode, on 127.0.0.1.
class EchoServer : public LocalWebSocketServer {
public:
    EchoServer();
};

// One exchange of messages: its seconds and each round trip's.
struct Exchange {
    double seconds = 0;
    std::vector<double> roundTrips;
};

// `count` binary messages of `size` bytes, each sent once the previous echo arrived; seconds is
// -1 when an echo did not come back.
Exchange bareExchange(const EchoServer& server, int count, size_t size);

// `count` sequential GETs of url with bare libcurl; seconds, or -1 when one was not answered 200.
double bareCurlGets(const std::string& url, int count);

// The floors below take the steps the engine's clients must take and a bare client skips: the
// transfer runs on a thread other than the main one, and its result is handed to the main thread,
// which runs `frame` (its frame loop) between looks and starts the next transfer from there.

// bareExchange with the connection on a thread of its own: each echo is handed to the main
// thread, which queues the next message and wakes the service loop to write it.
Exchange handedOverExchange(const EchoServer& server, int count, size_t size,
                            const std::function<void()>& frame);

// bareCurlGets with each GET on a thread started for it, its reply handed to the main thread.
double threadPerGetCurlGets(const std::string& url, int count, const std::function<void()>& frame);

// bareCurlGets with the GETs queued one at a time for one worker thread, each reply handed to
// the main thread.
double workerCurlGets(const std::string& url, int count, const std::function<void()>& frame);

} // namespace kite::bench
