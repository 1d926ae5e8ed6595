#pragma once

#include "network/WebSocketUrl.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

struct lws;
struct lws_context;
struct lws_protocols;

namespace kite {
class EventDispatcher;
class EventListenerCustom;
class Scheduler;
} // namespace kite

namespace kite::network {

struct WebSocketWorker;

// A WebSocket client: one connection with a service thread of its own. The owner hears, on the
// main thread, onOpen, any number of onMessage, then onClose; a connection that cannot be made
// gives onError, then onClose. Create with new, connect once, delete after close returned or
// after onClose. Main thread only.
class WebSocket {
public:
    enum class ReadyState : int32_t { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorKind : int32_t { CONNECT_ERROR = 1 };

    struct Payload {
        char* data = nullptr;
        ssize_t length = 0;
        ssize_t sentLength = 0;
        bool binary = false;
        void* pendingFrame = nullptr;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* client) = 0;
        // The payload and its bytes are valid during the call only; a text message is followed
        // by a zero byte that length does not count.
        virtual void onMessage(WebSocket* client, const Payload& message) = 0;
        // Nothing touches the client after this call: the delegate may delete it here.
        virtual void onClose(WebSocket* client) = 0;
        virtual void onError(WebSocket* client, const ErrorKind& error) = 0;
    };

    WebSocket();
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // "ws://host:port/path" or "wss://…"; with no protocols the handshake offers
    // "default-protocol". Always true: failures reach the delegate. The device profile in force
    // gives the CA bundle (read for wss:// alone, once for all connections) and the largest
    // message accepted (a larger one closes with 1009).
    bool connect(Delegate& delegate, const std::string& url,
                 const std::vector<std::string>* protocols = nullptr);
    // Queue a text or binary message; ignored unless OPEN.
    void send(const std::string& message);
    void send(const unsigned char* bytes, unsigned int length);
    // Closes the connection (a normal close frame when open); onClose has run when this returns.
    void close();
    ReadyState getReadyState();

    const WebSocketUrl& getUrl() const { return _url; }

private:
    friend struct WebSocketWorker;

    void setReadyState(ReadyState state);
    void post(void (WebSocket::*notify)());
    void notifyOpen();
    void notifyError();
    void notifyClosed();
    // Calls onClose once; the delegate may delete the client in it.
    void reportClose();
    void postMessage(std::vector<char> bytes, ssize_t length, bool binary);

    std::mutex _stateLock;
    ReadyState _readyState = ReadyState::CONNECTING;
    WebSocketUrl _url;
    std::unique_ptr<WebSocketWorker> _worker;
    std::shared_ptr<std::atomic<bool>> _destroyed = std::make_shared<std::atomic<bool>>(false);
    Delegate* _delegate = nullptr;
    // Main thread: set once onClose ran; later notifications call nothing.
    bool _closeReported = false;
    std::vector<std::string> _protocolNames;
    std::vector<lws_protocols> _protocols;
    Scheduler* _scheduler = nullptr;
    EventDispatcher* _dispatcher = nullptr;
    EventListenerCustom* _resetListener = nullptr;
};

} // namespace kite::network
