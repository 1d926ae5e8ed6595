/*
 * Times WebSocket echoes and HTTP GETs made straight through libwebsockets and libcurl. The server
 * callback queues each whole message and writes it back. The bare variants send and receive on a
 * single thread, while the others run the transfer on a second thread and pass results to the
 * caller through mutex-guarded state, with the caller running its frame function between looks.
 * Each timed loop reports -1 seconds when fewer good replies than asked for came back.
 */
#include "floors/NetworkFloors.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

namespace kite::bench {

namespace {

// Per-connection state of the echo server. It lives in raw memory that the library provides per
// session, so echoCallback constructs and destroys it by hand.
struct EchoSession {
    std::vector<unsigned char> incoming;
    // The flag is true for a binary message, so the echo goes out as the type it came in.
    std::deque<std::pair<std::vector<unsigned char>, bool>> outgoing; // LWS_PRE bytes in front
};

// State of one bareExchange run. The callback and the service loop use it on the same thread, so
// it needs no lock; the caller reads the result after joining that thread.
struct BareClient {
    int count = 0;
    size_t size = 0;
    int sentCount = 0;
    size_t received = 0;
    // True from a send until its whole echo is in, which keeps one message in flight at a time.
    bool waiting = false;
    bool done = false;
    Clock::time_point sent;
    std::vector<unsigned char> buffer;
    std::vector<char> message;
    Exchange result;
};

int bareCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
    auto* bare = static_cast<BareClient*>(lws_context_user(lws_get_context(wsi)));
    if (!bare) return 0;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        // A writeable callback can also come unasked, so the guard stops a second send before the
        // echo and any send beyond count.
        if (!bare->waiting && bare->sentCount < bare->count) {
            // The clock is read before the write, so the round trip includes the cost of sending.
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
        // One echo can arrive over several callbacks. If 65536 of 100000 bytes come first, the
        // test fails until the other 34464 are in and the last frame has no payload left.
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi) &&
            bare->received >= bare->size) {
            // Swapping with an empty vector gives the memory back, where clear would keep it, so
            // each message is assembled in a new allocation.
            std::vector<char>().swap(bare->message);
            bare->result.roundTrips.push_back(secondsSince(bare->sent));
            bare->received = 0;
            bare->waiting = false;
            // After the last echo the service loop may end; before that, the writeable callback
            // asked for here sends the next message.
            if (bare->sentCount == bare->count)
                bare->done = true;
            else
                lws_callback_on_writable(wsi);
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED:
        // Ends the service loop early; the round trips then fall short of count and the seconds
        // become -1.
        bare->done = true;
        break;
    default:
        break;
    }
    return 0;
}

// A client context whose callbacks get `user` through lws_context_user; protocols outlive it.
lws_context* clientContext(const lws_protocols* protocols, void* user) {
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    // With -1 for group and user the library leaves the process's own identity as it is.
    info.gid = -1;
    info.uid = -1;
    info.user = user;
    return lws_create_context(&info);
}

// True means only that the attempt began. Its outcome arrives later in the client callback, as
// established or as a connection error, while the context is being serviced.
bool connectToEcho(lws_context* context, int port) {
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = context;
    connect.address = "127.0.0.1";
    connect.port = port;
    connect.path = "/";
    connect.host = "127.0.0.1";
    connect.origin = "127.0.0.1";
    connect.protocol = "default-protocol";
    connect.ietf_version_or_minus_one = -1;
    return lws_client_connect_via_info(&connect) != nullptr;
}

} // namespace

int echoCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* session = static_cast<EchoSession*>(user);
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED:
        new (session) EchoSession();
        break;
    case LWS_CALLBACK_CLOSED:
        session->~EchoSession();
        break;
    case LWS_CALLBACK_RECEIVE: {
        // The first LWS_PRE bytes are left free because lws_write puts the frame header in front
        // of the payload. A 5-byte message thus fills LWS_PRE + 5 bytes and can be sent back
        // without a copy.
        if (session->incoming.empty()) session->incoming.resize(LWS_PRE);
        const auto* bytes = static_cast<const unsigned char*>(in);
        session->incoming.insert(session->incoming.end(), bytes, bytes + length);
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi)) {
            session->outgoing.emplace_back(std::move(session->incoming), lws_frame_is_binary(wsi) != 0);
            // Puts the moved-from vector into a known empty state, so the next message gets its
            // header room again.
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
        // The entry is popped only after the write, since bytes and binary refer into it.
        session->outgoing.pop_front();
        // The library expects one write per writeable callback, so further queued echoes each wait
        // for their own.
        if (!session->outgoing.empty()) lws_callback_on_writable(wsi);
        break;
    }
    default:
        break;
    }
    return 0;
}

EchoServer::EchoServer() : LocalWebSocketServer(echoCallback, sizeof(EchoSession), nullptr) {}

Exchange bareExchange(const EchoServer& server, int count, size_t size) {
    BareClient bare;
    bare.count = count;
    bare.size = size;
    bare.buffer.assign(LWS_PRE + size, 'm');
    std::thread thread([&] {
        lws_protocols protocols[2] = {{"default-protocol", bareCallback, 0, 65536, 0, nullptr, 0},
                                      {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
        lws_context* context = clientContext(protocols, &bare);
        if (!context) return;
        connectToEcho(context, server.port());
        auto start = Clock::now();
        while (!bare.done && secondsSince(start) < 60) {
            // Restarted until the first message is sent, so connecting counts neither towards the
            // total nor towards the 60 seconds.
            if (bare.sentCount == 0) start = Clock::now();
            lws_service(context, 0);
        }
        // Every echo must have come back.
        bare.result.seconds = int(bare.result.roundTrips.size()) == count ? secondsSince(start) : -1;
        // Closing the connection here can still call bareCallback, so bare must outlive the
        // context; the result is already computed by then.
        lws_context_destroy(context);
    });
    thread.join();
    return bare.result;
}

namespace {

// Returning the full byte count tells libcurl that the data was taken; any other count would abort
// the transfer.
size_t discard(char*, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->clear();
    return size * count;
}

// One GET with a fresh easy handle: whether it was answered 200.
bool curlGet(const std::string& url, std::string& sink) {
    // The connection cache belongs to the handle and goes with it, so each GET connects anew.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    long status = 0;
    // The status is read only after a completed transfer. It needs its own test because a 404 also
    // completes with CURLE_OK.
    const bool answered = curl_easy_perform(curl) == CURLE_OK &&
                          curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                          status == 200;
    curl_easy_cleanup(curl);
    return answered;
}

} // namespace

double bareCurlGets(const std::string& url, int count) {
    std::string sink;
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (curlGet(url, sink)) ++answered;
    }
    return answered == count ? secondsSince(start) : -1;
}

namespace {

// What the connection thread and the main thread of handedOverExchange share.
struct HandedClient {
    size_t size = 0;
    std::vector<unsigned char> buffer;
    std::vector<char> assembling; // connection thread
    // Guards sendAsked, open, ended and echoes. The size and buffer are set before the connection
    // thread starts and are left to it afterwards.
    std::mutex lock;
    bool sendAsked = false;
    bool open = false;
    bool ended = false;
    std::deque<std::vector<char>> echoes;
    std::atomic<bool> stop{false};
    lws* connection = nullptr; // connection thread
};

int handedCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
    if (!wsi) return 0;
    auto* client = static_cast<HandedClient*>(lws_context_user(lws_get_context(wsi)));
    if (!client) return 0;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED: {
        client->connection = wsi;
        std::lock_guard<std::mutex> guard(client->lock);
        client->open = true;
        break;
    }
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
        // The main thread's wake-up: a send it asked for is written once the socket takes it.
        std::lock_guard<std::mutex> guard(client->lock);
        // Asking for a writeable callback belongs on the service thread, so the main thread only
        // sets sendAsked and cancels the wait. The flag stays set until the write takes it.
        if (client->sendAsked && client->connection) lws_callback_on_writable(client->connection);
        break;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        bool send;
        {
            // The request is taken under the lock but written after its release, so the main
            // thread is not held up by the write.
            std::lock_guard<std::mutex> guard(client->lock);
            send = client->sendAsked;
            client->sendAsked = false;
        }
        if (send) lws_write(wsi, client->buffer.data() + LWS_PRE, client->size, LWS_WRITE_BINARY);
        break;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        const auto* bytes = static_cast<const char*>(in);
        client->assembling.insert(client->assembling.end(), bytes, bytes + length);
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi) &&
            client->assembling.size() >= client->size) {
            std::lock_guard<std::mutex> guard(client->lock);
            client->echoes.push_back(std::move(client->assembling));
            client->assembling.clear();
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED: {
        client->connection = nullptr;
        std::lock_guard<std::mutex> guard(client->lock);
        client->ended = true;
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace

Exchange handedOverExchange(const EchoServer& server, int count, size_t size,
                            const std::function<void()>& frame) {
    HandedClient client;
    client.size = size;
    client.buffer.assign(LWS_PRE + size, 'm');
    lws_protocols protocols[2] = {{"default-protocol", handedCallback, 0, 65536, 0, nullptr, 0},
                                  {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
    lws_context* context = clientContext(protocols, &client);
    Exchange result;
    if (!context) return result;
    std::thread thread([&] {
        // An attempt that cannot even begin is marked as ended, or the main thread would wait out
        // its 10 seconds.
        if (!connectToEcho(context, server.port())) {
            std::lock_guard<std::mutex> guard(client.lock);
            client.ended = true;
        }
        while (!client.stop) lws_service(context, 0);
    });
    const auto opened = Clock::now();
    auto state = [&client] {
        std::lock_guard<std::mutex> guard(client.lock);
        return std::make_pair(client.open, client.ended);
    };
    while (!state().first && !state().second && secondsSince(opened) < 10) frame();
    // Started once the wait for the connection is over, so the total leaves connecting out.
    const auto start = Clock::now();
    bool failed = !state().first;
    for (int i = 0; i < count && !failed; ++i) {
        const auto sent = Clock::now();
        {
            std::lock_guard<std::mutex> guard(client.lock);
            client.sendAsked = true;
        }
        // Wakes the service loop, which then gets LWS_CALLBACK_EVENT_WAIT_CANCELLED and sees
        // sendAsked.
        lws_cancel_service(context);
        for (;;) {
            bool echoed = false;
            {
                std::lock_guard<std::mutex> guard(client.lock);
                if (!client.echoes.empty()) {
                    // The main thread takes the message, as a delegate is handed it.
                    std::vector<char> message = std::move(client.echoes.front());
                    client.echoes.pop_front();
                    echoed = message.size() == size;
                    failed = !echoed;
                } else {
                    // The end of the connection is looked at only when no echo is queued, so an
                    // echo that came just before the close still counts.
                    failed = client.ended;
                }
            }
            if (echoed || failed) break;
            // An echo that never comes fails the exchange.
            failed = secondsSince(start) > 60;
            if (failed) break;
            // Runs without the lock, so the connection thread can queue an echo meanwhile.
            frame();
        }
        if (!failed) result.roundTrips.push_back(secondsSince(sent));
    }
    result.seconds = int(result.roundTrips.size()) == count ? secondsSince(start) : -1;
    // Must be set before the wake-up, or the woken loop could find it false and go back to
    // waiting. The join then comes before the destroy because the thread still uses the context.
    client.stop = true;
    lws_cancel_service(context);
    thread.join();
    lws_context_destroy(context);
    return result;
}

namespace {

// A reply handed from a transfer thread to the main thread.
struct Reply {
    std::mutex lock;
    bool ready = false;
    bool answered = false;

    void hand(bool ok) {
        std::lock_guard<std::mutex> guard(lock);
        answered = ok;
        ready = true;
    }
    // Main thread: runs frames until the reply came; whether it was answered 200.
    bool await(const std::function<void()>& frame, Clock::time_point start) {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (ready) {
                    // Reset so that the same Reply can serve the next GET, as in workerCurlGets.
                    ready = false;
                    return answered;
                }
            }
            // start is the beginning of the whole run, so the 60 seconds are shared by all its
            // GETs.
            if (secondsSince(start) > 60) return false;
            frame();
        }
    }
};

} // namespace

double threadPerGetCurlGets(const std::string& url, int count, const std::function<void()>& frame) {
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // Shared with the detached thread, which may still hand over its reply after await has
        // given up. The url is copied into the thread for the same reason.
        auto reply = std::make_shared<Reply>();
        std::thread([url, reply] {
            std::string sink;
            reply->hand(curlGet(url, sink));
        }).detach();
        if (reply->await(frame, start)) ++answered;
    }
    return answered == count ? secondsSince(start) : -1;
}

double workerCurlGets(const std::string& url, int count, const std::function<void()>& frame) {
    std::mutex lock;
    std::condition_variable wake;
    int asked = 0;
    bool quit = false;
    Reply reply;
    std::thread worker([&] {
        std::string sink;
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(lock);
                // The condition is tested before sleeping, so a request made before the worker got
                // here is not missed, and a spurious wake-up does no GET.
                wake.wait(guard, [&] { return quit || asked > 0; });
                if (quit) return;
                --asked;
            }
            reply.hand(curlGet(url, sink));
        }
    });
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++asked;
        }
        wake.notify_one();
        if (reply.await(frame, start)) ++answered;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        quit = true;
    }
    wake.notify_one();
    // The worker uses the locals by reference, so it must end before they go. The seconds are read
    // after this and include its shutdown.
    worker.join();
    return answered == count ? secondsSince(start) : -1;
}

} // namespace kite::bench
