/*
 * Serves fixed bodies over loopback HTTP from a pool of libmicrohttpd threads. Each request asks
 * the handler for a body and gets either that body or an empty 404.
 */
#include "harness/LocalHttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstring>

namespace kite::bench {

namespace {

// Runs on the pool's threads, so the handler must bear concurrent calls.
MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char*, const char*,
                     const char*, size_t*, void**) {
    auto* server = static_cast<LocalHttpServer*>(self);
    const std::string* body = server->bodyFor(url);
    // Persistent memory is sent without a copy, which is why the string must stay unchanged while
    // the server runs.
    MHD_Response* response = body ? MHD_create_response_from_buffer(
                                        body->size(), const_cast<char*>(body->data()), MHD_RESPMEM_PERSISTENT)
                                  : MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    const MHD_Result result =
        MHD_queue_response(connection, body ? MHD_HTTP_OK : MHD_HTTP_NOT_FOUND, response);
    // Gives up only this function's reference; a queued response keeps its own.
    MHD_destroy_response(response);
    return result;
}

} // namespace

LocalHttpServer::LocalHttpServer(Handler handler, unsigned threads) : _handler(std::move(handler)) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr,
                               onRequest, this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_THREAD_POOL_SIZE,
                               threads, MHD_OPTION_CONNECTION_LIMIT, 1000u, MHD_OPTION_END);
    // The zeroed address asks the system for a free port, so the real one is read back.
    if (_daemon) _port = MHD_get_daemon_info(_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

LocalHttpServer::~LocalHttpServer() {
    // Stopping waits for the server threads, so none can call the handler once it is destroyed.
    if (_daemon) MHD_stop_daemon(_daemon);
}

const std::string* LocalHttpServer::bodyFor(const std::string& path) const {
    return _handler(path);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

} // namespace kite::bench
