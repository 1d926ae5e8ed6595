#pragma once

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <cstdint>
#include <memory>

namespace kite::network {

struct HttpClientState;

// The process-wide HTTP client. send queues a request for one worker thread (first in, first
// out, one transfer at a time); sendImmediate runs it on a thread of its own. Callbacks run on
// the main thread through the Scheduler; the request and response live until the callback
// returned. Main thread only, except where noted.
//
// Transfers speak http and https only, verify TLS peers and host names against the device
// profile's CA bundle, follow at most 5 redirects (never from https to http), and refuse header
// lines holding CR, LF or NUL.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Ends the client: queued requests are dropped without callbacks; a running transfer ends and
    // its reply is released unseen (an immediate one still calls back, with a null client).
    static void destroyInstance();

    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    // Seconds; read when a transfer is configured. A request's own read time-out, when set,
    // replaces the read time-out for that transfer.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // Body bytes received so far by the transfer that wrote last. Any thread.
    void setReceivedBytes(int bytes);
    // Capped at INT_MAX; getReceivedBytes64 gives the whole count.
    int getReceivedBytes() const;
    int64_t getReceivedBytes64() const;

    virtual ~HttpClient();

private:
    HttpClient();
    void startWorker();

    std::shared_ptr<HttpClientState> _state;
    bool _workerStarted = false;
};

} // namespace kite::network
