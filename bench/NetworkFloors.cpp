/*
 * Provides the raw libwebsockets and libcurl measurements that a network client can be compared
 * with. EchoServer answers on a service thread through echoCallback, while bareExchange connects
 * to it from a second thread and sends its next message once the previous echo is complete.
 * bareCurlGets fetches one URL repeatedly on the calling thread. Both measuring functions report
 * -1 seconds when the exchange or the requests ran but not every answer arrived, so an incomplete
 * run cannot pass for a fast one. The server must outlive the exchanges that use its port.
 */
#include "NetworkFloors.h"

#include <curl/curl.h>

#include <deque>
#include <new>

namespace kite::bench {

namespace {

// Built and destroyed by hand in echoCallback, because it lives in memory that libwebsockets
// allots per connection.
struct EchoSession {
    std::vector<unsigned char> incoming;
    std::deque<std::pair<std::vector<unsigned char>, bool>> outgoing; // LWS_PRE bytes in front
};

// Shared by bareExchange and bareCallback through the context's user pointer. Its fields are
// touched on the client thread until the join.
struct BareClient {
    int count = 0;
    size_t size = 0;
    int sentCount = 0;
    size_t received = 0;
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
        // At most one message is under way: waiting is set here and cleared when the whole echo is
        // back, so a stray writable callback sends nothing.
        if (!bare->waiting && bare->sentCount < bare->count) {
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
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi) &&
            bare->received >= bare->size) {
            // Frees the buffer instead of just emptying it, so the next message allocates again.
            std::vector<char>().swap(bare->message);
            bare->result.roundTrips.push_back(secondsSince(bare->sent));
            bare->received = 0;
            bare->waiting = false;
            // With count = 3, the third echo finds sentCount at 3 and ends the loop. The first two
            // request another writable callback instead.
            if (bare->sentCount == bare->count)
                bare->done = true;
            else
                lws_callback_on_writable(wsi);
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED:
        bare->done = true;
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

int echoCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* session = static_cast<EchoSession*>(user);
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED:
        // Placement new is required because the allotted memory has had no constructor run on it.
        // The closing case calls the matching destructor.
        new (session) EchoSession();
        break;
    case LWS_CALLBACK_CLOSED:
        session->~EchoSession();
        break;
    case LWS_CALLBACK_RECEIVE: {
        // The spare bytes are reserved once per message, ahead of its first piece, because
        // lws_write needs room for the frame header in front of the payload.
        if (session->incoming.empty()) session->incoming.resize(LWS_PRE);
        const auto* bytes = static_cast<const unsigned char*>(in);
        session->incoming.insert(session->incoming.end(), bytes, bytes + length);
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi)) {
            // Moving hands the gathered bytes on without a copy, which matters for messages of
            // many megabytes. The clear() after it restores a known empty state.
            session->outgoing.emplace_back(std::move(session->incoming), lws_frame_is_binary(wsi) != 0);
            session->incoming.clear();
            lws_callback_on_writable(wsi);
        }
        break;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (session->outgoing.empty() || lws_send_pipe_choked(wsi)) break;
        auto& [bytes, binary] = session->outgoing.front();
        // The length leaves out the reserved bytes, so a 32-byte message stored in LWS_PRE + 32
        // bytes is echoed as 32.
        lws_write(wsi, bytes.data() + LWS_PRE, bytes.size() - LWS_PRE,
                  binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
        session->outgoing.pop_front();
        if (!session->outgoing.empty()) lws_callback_on_writable(wsi);
        break;
    }
    default:
        break;
    }
    return 0;
}

EchoServer::EchoServer() {
    lws_set_log_level(0, nullptr);
    _protocols[0] = {"default-protocol", echoCallback, sizeof(EchoSession), 65536, 0, nullptr, 0};
    _protocols[1] = {nullptr, nullptr, 0, 0, 0, nullptr, 0};
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    // The system picks a free port, which is read back from the vhost below.
    info.port = 0;
    info.iface = "127.0.0.1";
    info.protocols = _protocols;
    info.gid = -1;
    info.uid = -1;
    _context = lws_create_context(&info);
    if (!_context) return;
    _port = lws_get_vhost_listen_port(lws_get_vhost_by_name(_context, "default"));
    // Started last, when the context and port are set, since the loop uses the context at once.
    // Without a context no thread exists, which is why the destructor checks joinable().
    _thread = std::thread([this] {
        while (!_stop) lws_service(_context, 0);
    });
}
EchoServer::~EchoServer() {
    // Set before the wake-up, so the service loop finds the flag when lws_service returns. The
    // join must come before the destroy.
    _stop = true;
    if (_context) lws_cancel_service(_context);
    if (_thread.joinable()) _thread.join();
    if (_context) lws_context_destroy(_context);
}

Exchange bareExchange(const EchoServer& server, int count, size_t size) {
    BareClient bare;
    bare.count = count;
    bare.size = size;
    bare.buffer.assign(LWS_PRE + size, 'm');
    // Capturing by reference is sound because the join below comes before any of the locals go out
    // of scope.
    std::thread thread([&] {
        lws_protocols protocols[2] = {{"default-protocol", bareCallback, 0, 65536, 0, nullptr, 0},
                                      {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols;
        info.gid = -1;
        info.uid = -1;
        info.user = &bare;
        lws_context* context = lws_create_context(&info);
        if (!context) return;
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof connect);
        connect.context = context;
        connect.address = "127.0.0.1";
        connect.port = server.port();
        connect.path = "/";
        connect.host = "127.0.0.1";
        connect.origin = "127.0.0.1";
        connect.protocol = "default-protocol";
        connect.ietf_version_or_minus_one = -1;
        lws_client_connect_via_info(&connect);
        auto start = Clock::now();
        while (!bare.done && secondsSince(start) < 60) {
            // Holds the start back until the first message is sent, so neither the measured time
            // nor the 60-second limit includes connecting.
            if (bare.sentCount == 0) start = Clock::now();
            lws_service(context, 0);
        }
        // Every echo must have come back.
        bare.result.seconds = int(bare.result.roundTrips.size()) == count ? secondsSince(start) : -1;
        lws_context_destroy(context);
    });
    thread.join();
    return bare.result;
}

namespace {

// Must return the full size, or libcurl would end the transfer with a write error.
size_t discard(char*, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->clear();
    return size * count;
}

} // namespace

// Returns the seconds for all requests together, not per request.
double bareCurlGets(const std::string& url, int count) {
    std::string sink;
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // Creating and cleaning up the handle inside the loop gives each request its own
        // connection, and that cost belongs to the measured time.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        long status = 0;
        // CURLE_OK says just that the transfer worked, and an error page such as a 404 also gives
        // it. The status is therefore checked as well before a request counts as answered.
        if (curl_easy_perform(curl) == CURLE_OK &&
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200)
            ++answered;
        curl_easy_cleanup(curl);
    }
    // If 999 of 1,000 requests succeed, the result is -1 and not a time.
    return answered == count ? secondsSince(start) : -1;
}

} // namespace kite::bench
