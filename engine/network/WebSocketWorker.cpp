#include "network/WebSocketWorker.h"

#include "network/TrustStore.h"
#include "network/WebSocket.h"

#include <libwebsockets.h>
#include <openssl/ssl.h>

#include <bit>
#include <chrono>
#include <cstring>

namespace kite::network {

namespace {

// The library's inflater answers an uncompressed frame (RSV1 clear) with "nothing we should do",
// which its client parser does not count as consumed: it hands the same payload to the receive
// callback again and again. Answered as "unknown" (the value without an extension), the payload is
// passed on once, as is.
constexpr int kInflateNothingToDo = 5;
constexpr int kInflateUnknown = 0;

int permessageDeflate(lws_context* context, const lws_extension* extension, lws* wsi,
                      lws_extension_callback_reasons reason, void* user, void* in, size_t length) {
    const int result = lws_extension_callback_pm_deflate(context, extension, wsi, reason, user, in, length);
    if (reason == LWS_EXT_CB_PAYLOAD_RX && result == kInflateNothingToDo) return kInflateUnknown;
    return result;
}

// Only the permessage-deflate offer.
const lws_extension kExtensions[] = {
    {"permessage-deflate", permessageDeflate, "permessage-deflate; client_max_window_bits"},
    {nullptr, nullptr, nullptr},
};

constexpr auto kCloseFrameWait = std::chrono::seconds(1);
constexpr unsigned kFdLimit = 32;
// The deflater's output buffer, a power of two: compressed frames as large as plain fragments.
const std::string kDeflateBufferPower = std::to_string(std::countr_zero(WebSocketWorker::kFragmentSize));

// An empty message as a whole, uncompressed frame: FIN and the opcode, then a masked zero length
// and the mask. With deflate the library cannot compress an empty message after another one.
size_t writeEmptyFrame(lws_context* context, bool binary, unsigned char* out) {
    out[0] = 0x80 | (binary ? 0x2 : 0x1);
    out[1] = 0x80;
    lws_get_random(context, out + 2, 4);
    return 6;
}

// A client context; with `secure` its default vhost speaks TLS, verified against the trust store
// the worker hands the TLS context in LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS. The
// library's global TLS start-up is asked for the vhost only, never with the context: every context
// made with it registers the library's OpenSSL data slots anew, and each context alive then loses
// its own (its client SSL_CTX is never freed, a handshake it has in flight fails verification).
// OpenSSL starts itself; the library keeps its data in slot 0 of the TLS objects it alone uses.
lws_context* createClientContext(lws_context_creation_info& info, bool secure) {
    info.options = LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
    lws_context* created = lws_create_context(&info);
    if (!created || !secure) return created;
    lws_context_creation_info tls = info;
    tls.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    lws_vhost* vhost = lws_get_vhost_by_name(created, "default");
    if (!vhost || lws_init_vhost_client_ssl(&tls, vhost) != 0) {
        lws_context_destroy(created);
        return nullptr;
    }
    return created;
}

} // namespace

WebSocketWorker::~WebSocketWorker() {
    requestStop();
    join();
}

void WebSocketWorker::start(const std::string& bundle, uint64_t maxMessage) {
    caBundle = bundle;
    received = WebSocketReceiveBuffer(maxMessage);
    thread = std::thread([this] { run(); });
}

void WebSocketWorker::postOutgoing(OutgoingMessage message) {
    {
        std::lock_guard<std::mutex> lock(queueLock);
        queue.push_back(std::move(message));
    }
    wake();
}

void WebSocketWorker::wake() {
    std::lock_guard<std::mutex> lock(contextLock);
    if (context) lws_cancel_service(context);
}

void WebSocketWorker::requestStop() {
    stop = true;
    wake();
}

void WebSocketWorker::requestClose() {
    closeRequested = true;
    wake();
    std::unique_lock<std::mutex> lock(closeLock);
    closeWritten.wait_for(lock, kCloseFrameWait, [this] { return closeSent; });
}

bool WebSocketWorker::closing() {
    std::lock_guard<std::mutex> lock(closeLock);
    return closeRequested && !closeSent && connection;
}

void WebSocketWorker::join() {
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void WebSocketWorker::run() {
    const WebSocketUrl& url = client->getUrl();
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = client->_protocols.data();
    info.extensions = kExtensions;
    info.gid = -1;
    info.uid = -1;
    info.fd_limit_per_thread = kFdLimit;
    info.user = this;
    // Plain connections make no TLS context; secure ones share the bundle read once.
    if (url.secure) trustStore = sharedTrustStore(caBundle);
    lws_context* created = url.secure && !trustStore ? nullptr : createClientContext(info, url.secure);
    // The TLS context holds the store from here on.
    trustStore.reset();
    {
        std::lock_guard<std::mutex> lock(contextLock);
        context = created;
    }
    if (created) {
        std::string protocolText;
        for (const std::string& name : client->_protocolNames) {
            if (!protocolText.empty()) protocolText += ", ";
            protocolText += name;
        }
        const std::string hostHeader = url.host + ":" + std::to_string(url.port);
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof connect);
        connect.context = created;
        connect.address = url.host.c_str();
        connect.port = url.port;
        // Full verification: never the self-signed, host-name or expiry exemptions.
        connect.ssl_connection = url.secure ? LCCSCF_USE_SSL : 0;
        connect.path = url.path.c_str();
        connect.host = hostHeader.c_str();
        connect.origin = hostHeader.c_str();
        connect.protocol = protocolText.c_str();
        connect.ietf_version_or_minus_one = -1;
        connect.pwsi = &connection;
        if (!lws_client_connect_via_info(&connect) &&
            client->getReadyState() != WebSocket::ReadyState::CLOSED) {
            client->setReadyState(WebSocket::ReadyState::CLOSING);
            client->post(&WebSocket::notifyError);
        }
        while (!stop) {
            const WebSocket::ReadyState state = client->getReadyState();
            if (state != WebSocket::ReadyState::CONNECTING && state != WebSocket::ReadyState::OPEN &&
                !closing())
                break;
            lws_service(created, 0);
        }
        {
            std::lock_guard<std::mutex> lock(contextLock);
            context = nullptr;
        }
        lws_context_destroy(created);
    }
    // Every connection that ends without close() is reported once, after its error if any.
    const WebSocket::ReadyState state = client->getReadyState();
    if (state == WebSocket::ReadyState::CLOSED) return;
    if (!created) client->post(&WebSocket::notifyError);
    client->setReadyState(WebSocket::ReadyState::CLOSED);
    client->post(&WebSocket::notifyClosed);
}

int WebSocketWorker::onLibraryEvent(lws* wsi, int reason, void* user, void* in, size_t length) {
    switch (reason) {
    case LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS:
        // Replaces the library's store: peers chain to the bundle's authorities alone.
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(user), trustStore.get());
        return 0;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        connection = wsi;
        // Refused when the extension is not active on the connection.
        deflating = lws_set_extension_option(wsi, "permessage-deflate", "tx_buf_size",
                                             kDeflateBufferPower.c_str()) == 0;
        lws_callback_on_writable(wsi);
        client->setReadyState(WebSocket::ReadyState::OPEN);
        client->post(&WebSocket::notifyOpen);
        return 0;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        connection = nullptr;
        if (client->getReadyState() == WebSocket::ReadyState::CLOSED) return 0;
        client->setReadyState(WebSocket::ReadyState::CLOSING);
        client->post(&WebSocket::notifyError);
        return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
        connection = nullptr;
        if (client->getReadyState() == WebSocket::ReadyState::CLOSED) return 0;
        client->setReadyState(WebSocket::ReadyState::CLOSED);
        stop = true;
        client->post(&WebSocket::notifyClosed);
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        return onReceive(wsi, in, length);
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return onWritable(wsi);
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
        // lws_service waits without a time-out; send and close wake it to ask for writability.
        if (!connection) return 0;
        bool pending = closeRequested;
        if (!pending && client->getReadyState() == WebSocket::ReadyState::OPEN) {
            std::lock_guard<std::mutex> lock(queueLock);
            pending = !queue.empty();
        }
        if (pending) lws_callback_on_writable(connection);
        return 0;
    }
    default:
        return 0;
    }
}

int WebSocketWorker::onWritable(lws* wsi) {
    bool queued;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        queued = !queue.empty();
    }
    // Messages queued before close() still go out ahead of the close frame.
    const bool oversized = received.refused();
    if (oversized || (closeRequested && !queued)) {
        lws_close_reason(wsi, oversized ? LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE : LWS_CLOSE_STATUS_NORMAL,
                         nullptr, 0);
        {
            std::lock_guard<std::mutex> lock(closeLock);
            closeSent = true;
        }
        closeWritten.notify_all();
        return -1;
    }
    std::lock_guard<std::mutex> lock(queueLock);
    if (queue.empty()) return 0;
    OutgoingMessage& message = queue.front();
    if (!writeFragment(wsi, message)) {
        queue.pop_front();
        stop = true;
        return -1;
    }
    if (message.sentLength == message.data.size()) queue.pop_front();
    if (!queue.empty() || closeRequested) lws_callback_on_writable(wsi);
    return 0;
}

bool WebSocketWorker::writeFragment(lws* wsi, OutgoingMessage& message) {
    const size_t length = message.data.size();
    if (length == 0 && deflating) {
        written.assign(LWS_PRE + 6, 0);
        const size_t size = writeEmptyFrame(lws_get_context(wsi), message.binary, written.data() + LWS_PRE);
        return lws_write(wsi, written.data() + LWS_PRE, size, LWS_WRITE_RAW) >= 0;
    }
    const size_t remaining = length - message.sentLength;
    const size_t n = std::min(remaining, kFragmentSize);
    written.assign(LWS_PRE + n, 0);
    if (n) std::memcpy(written.data() + LWS_PRE, message.data.data() + message.sentLength, n);
    int mode;
    if (message.sentLength == 0)
        mode = (message.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) |
               (length > kFragmentSize ? LWS_WRITE_NO_FIN : 0);
    else
        mode = LWS_WRITE_CONTINUATION | (remaining != n ? LWS_WRITE_NO_FIN : 0);
    // The library takes the whole fragment or fails: what the socket does not take it sends later.
    if (lws_write(wsi, written.data() + LWS_PRE, n, static_cast<lws_write_protocol>(mode)) < 0) return false;
    message.sentLength += n;
    return true;
}

int WebSocketWorker::onReceive(lws* wsi, const void* in, size_t length) {
    // The rest of a refused message is dropped until the close frame is out.
    if (received.refused()) return 0;
    if (in && length > 0) {
        // The rest of an uncompressed frame is announced; with deflate it counts compressed bytes.
        const size_t announced = deflating ? 0 : lws_remaining_packet_payload(wsi);
        if (!received.append(static_cast<const char*>(in), length, announced)) {
            lws_callback_on_writable(wsi);
            return 0;
        }
    }
    if (lws_remaining_packet_payload(wsi) != 0 || !lws_is_final_fragment(wsi)) return 0;
    const bool binary = lws_frame_is_binary(wsi) != 0;
    const ssize_t size = static_cast<ssize_t>(received.size());
    client->postMessage(received.take(!binary), size, binary);
    return 0;
}

} // namespace kite::network
