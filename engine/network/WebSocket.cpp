/*
 * Wraps a libwebsockets connection for use from the main thread. connect() prepares the protocol
 * table and starts a WebSocketWorker, which receives the library's callbacks; post() and
 * postMessage() queue notifications on the scheduler, and these call the delegate. _stateLock
 * guards _readyState, _destroyed keeps queued functions off a deleted socket, and _closeReported
 * drops notifications still queued after onClose.
 */
#include "network/WebSocket.h"

#include "base/EventListenerCustom.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "network/WebSocketWorker.h"
#include "platform/DeviceProfile.h"

#include <libwebsockets.h>

#include <cstring>

namespace kite::network {

namespace {

constexpr size_t kReceiveBufferSize = 65536;

void discardLibraryLog(int, const char*) {}

// The worker is found through the context's user pointer, as user holds per-connection data.
// Returning 0 lets the library carry on; a non-zero result makes it close the connection.
int libraryCallback(lws* connection, lws_callback_reasons reason, void* user, void* in, size_t length) {
    if (!connection) return 0;
    auto* worker = static_cast<WebSocketWorker*>(lws_context_user(lws_get_context(connection)));
    if (!worker) return 0;
    return worker->onLibraryEvent(connection, reason, user, in, length);
}

} // namespace

WebSocket::WebSocket() {
    static std::once_flag logLevel;
    // No level at all: the library formats every line its mask lets through, even one the
    // emitter then drops.
    std::call_once(logLevel, [] { lws_set_log_level(0, discardLibraryLog); });
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _dispatcher = director->getEventDispatcher();
    _dispatcher->retain();
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    _resetListener =
        _dispatcher->addCustomEventListener(Director::EVENT_RESET, [this, destroyed](EventCustom*) {
            if (!*destroyed) close();
        });
}

WebSocket::~WebSocket() {
    // The worker has a pointer to this socket, so it goes first, while the scheduler is still
    // held. Functions already queued later find the destroyed flag set and do nothing.
    _worker.reset();
    _dispatcher->removeEventListener(_resetListener);
    _dispatcher->release();
    *_destroyed = true;
    _scheduler->release();
}

bool WebSocket::connect(Delegate& delegate, const std::string& url,
                        const std::vector<std::string>* protocols) {
    _delegate = &delegate;
    _url = WebSocketUrl::parse(url);
    _protocolNames.clear();
    if (protocols && !protocols->empty())
        _protocolNames = *protocols;
    else
        _protocolNames.push_back("default-protocol");
    _protocols.clear();
    for (const std::string& name : _protocolNames) {
        lws_protocols entry;
        std::memset(&entry, 0, sizeof entry);
        // Points into _protocolNames, so that list is complete before this loop and must stay
        // unchanged while the table is in use.
        entry.name = name.c_str();
        entry.callback = libraryCallback;
        entry.rx_buffer_size = kReceiveBufferSize;
        _protocols.push_back(entry);
    }
    // The library gets no count and stops at this zeroed entry.
    lws_protocols terminator;
    std::memset(&terminator, 0, sizeof terminator);
    _protocols.push_back(terminator);
    _worker = std::make_unique<WebSocketWorker>(this);
    _worker->start(platform::deviceProfile().caBundlePath,
                   platform::deviceProfile().webSocketMaxMessageBytes);
    // True says only that the worker was started; the outcome comes later through the delegate.
    return true;
}

void WebSocket::send(const std::string& message) {
    if (getReadyState() != ReadyState::OPEN || !_worker) return;
    OutgoingMessage outgoing;
    outgoing.data.assign(message.begin(), message.end());
    _worker->postOutgoing(std::move(outgoing));
}

void WebSocket::send(const unsigned char* bytes, unsigned int length) {
    if (getReadyState() != ReadyState::OPEN || !_worker) return;
    OutgoingMessage outgoing;
    outgoing.binary = true;
    if (bytes) outgoing.data.assign(bytes, bytes + length);
    _worker->postOutgoing(std::move(outgoing));
}

void WebSocket::close() {
    bool wasOpen;
    {
        std::lock_guard<std::mutex> lock(_stateLock);
        if (_readyState == ReadyState::CLOSED) return;
        wasOpen = _readyState == ReadyState::OPEN;
        // Set before the worker stops, so that send() takes no new messages and a nested close()
        // returns at once. The lock ends with this block: join() would hang if the worker were
        // waiting for it.
        _readyState = ReadyState::CLOSED;
    }
    if (_worker) {
        if (wasOpen) _worker->requestClose();
        _worker->requestStop();
        _worker->join();
    }
    reportClose();
}

void WebSocket::reportClose() {
    if (_closeReported || !_delegate) return;
    // Set before the call, as onClose may delete this socket and no member may be touched
    // afterwards. Both close() and notifyClosed() can get here, and the delegate hears it once.
    _closeReported = true;
    _delegate->onClose(this);
}

WebSocket::ReadyState WebSocket::getReadyState() {
    std::lock_guard<std::mutex> lock(_stateLock);
    return _readyState;
}

void WebSocket::setReadyState(ReadyState state) {
    std::lock_guard<std::mutex> lock(_stateLock);
    _readyState = state;
}

void WebSocket::post(void (WebSocket::*notify)()) {
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    _scheduler->performFunctionInMainThread([this, destroyed, notify] {
        // The destroyed flag is tested first, since _closeReported can be read only while the
        // socket exists.
        if (!*destroyed && !_closeReported) (this->*notify)();
    });
}

void WebSocket::postMessage(std::vector<char> bytes, ssize_t length, bool binary) {
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    _scheduler->performFunctionInMainThread(
        [this, destroyed, bytes = std::move(bytes), length, binary]() mutable {
            if (*destroyed || _closeReported) return;
            Payload payload;
            // Points into this function's own bytes, so a delegate must copy what it needs after
            // onMessage returns.
            payload.data = bytes.data();
            payload.length = length;
            payload.binary = binary;
            _delegate->onMessage(this, payload);
        });
}

void WebSocket::notifyOpen() {
    _delegate->onOpen(this);
}

void WebSocket::notifyError() {
    _delegate->onError(this, ErrorKind::CONNECT_ERROR);
}

void WebSocket::notifyClosed() {
    if (_worker) _worker->join();
    reportClose();
}

} // namespace kite::network
