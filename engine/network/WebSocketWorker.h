#pragma once

#include "network/WebSocketReceiveBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct lws;
struct lws_context;
struct x509_store_st;

namespace kite::network {

class WebSocket;

// One queued outgoing message and how much of it was written.
struct OutgoingMessage {
    bool binary = false;
    std::vector<unsigned char> data;
    size_t sentLength = 0;
};

// The connection thread of one WebSocket: the library context, the service loop, the outgoing
// queue. The thread runs the library callbacks; the main thread only queues, wakes and stops.
struct WebSocketWorker {
    static constexpr size_t kFragmentSize = 65536;

    explicit WebSocketWorker(WebSocket* client) : client(client) {}
    // Stops and joins the thread.
    ~WebSocketWorker();

    // Starts the thread; a received message above maxMessageBytes closes the connection with 1009.
    void start(const std::string& caBundle, uint64_t maxMessageBytes);
    void postOutgoing(OutgoingMessage message);
    // Makes the service loop look at the queue and the flags now.
    void wake();
    void requestStop();
    // Asks for a normal close frame and waits (bounded) until it was written.
    void requestClose();
    void join();
    // A close frame was asked for and is not written yet.
    bool closing();

    // Connection thread.
    void run();
    // `user` is the library's per-callback pointer (the TLS context when one is made).
    int onLibraryEvent(lws* connection, int reason, void* user, void* in, size_t length);
    int onWritable(lws* connection);
    int onReceive(lws* connection, const void* in, size_t length);
    // Writes the next fragment of the message; false when the library failed.
    bool writeFragment(lws* connection, OutgoingMessage& message);

    WebSocket* client;
    std::string caBundle;
    // Connection thread only, while a wss:// connection makes its TLS context.
    std::shared_ptr<x509_store_st> trustStore;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex queueLock;
    std::deque<OutgoingMessage> queue;
    std::mutex contextLock;
    lws_context* context = nullptr;
    lws* connection = nullptr; // connection thread only
    // Connection thread only; once it refused a message the connection closes with 1009.
    WebSocketReceiveBuffer received{0};
    bool deflating = false; // connection thread only: permessage-deflate was negotiated
    // Connection thread only: the library's header room and the bytes of the last write. The
    // deflater reads what it could not take at once until the next writable callback.
    std::vector<unsigned char> written;
    std::atomic<bool> closeRequested{false};
    std::mutex closeLock;
    std::condition_variable closeWritten;
    bool closeSent = false;
};

} // namespace kite::network
