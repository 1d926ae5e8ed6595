/*
 * Runs a libwebsockets server on loopback with the caller's protocol callback, plain or with TLS.
 * One thread owned by the object services the context, so the callback runs there once the
 * constructor has started it.
 */
#include "harness/LocalWebSocketServer.h"

#include <cstring>

namespace kite::bench {

LocalWebSocketServer::LocalWebSocketServer(lws_callback_function* callback, size_t sessionSize, void* user,
                                           const Tls* tls)
    : _secure(tls != nullptr) {
    lws_set_log_level(0, nullptr);
    _protocols[0] = {"default-protocol", callback, sessionSize, 65536, 0, nullptr, 0};
    // The empty entry ends the list. The array is a member because the library keeps using it
    // after creation.
    _protocols[1] = {nullptr, nullptr, 0, 0, 0, nullptr, 0};
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = 0;
    info.iface = "127.0.0.1";
    info.protocols = _protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = user;
    if (tls) {
        info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.ssl_cert_filepath = tls->certificate.c_str();
        info.ssl_private_key_filepath = tls->key.c_str();
    }
    _context = lws_create_context(&info);
    if (!_context) return;
    // Port 0 let the system choose, so the real port is read before the thread starts.
    _port = lws_get_vhost_listen_port(lws_get_vhost_by_name(_context, "default"));
    _thread = std::thread([this] {
        while (!_stop) lws_service(_context, 0);
    });
}

LocalWebSocketServer::~LocalWebSocketServer() {
    // The order matters: raise the flag, wake the blocked service call, join, and only then
    // destroy the context the thread was using.
    _stop = true;
    if (_context) lws_cancel_service(_context);
    if (_thread.joinable()) _thread.join();
    if (_context) lws_context_destroy(_context);
}

std::string LocalWebSocketServer::url(const std::string& path) const {
    return std::string(_secure ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(_port) + path;
}

} // namespace kite::bench
