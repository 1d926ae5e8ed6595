/*
 * Turns a URI into a client on a shared connection. connect() parses the URI and looks for an open
 * connection by host and port; it adds the endpoint there, or else creates a connection and starts
 * its handshake. Connections enter the registry through addSocket() once open and leave it through
 * removeSocket(). The sio helpers build text parts of outgoing packets.
 */
#include "network/SocketIO.h"

#include <cstdlib>

namespace kite::network {

namespace {

SocketIO* s_socketIO = nullptr;

} // namespace

SocketIOUri SocketIOUri::parse(const std::string& uri) {
    SocketIOUri parsed;
    std::string rest = uri;
    const size_t scheme = rest.find("//");
    if (rest.size() > 1 && scheme != std::string::npos) {
        const std::string name = rest.substr(0, scheme);
        parsed.secure = name == "https:" || name == "wss:";
        rest.erase(0, scheme + 2);
    }
    const size_t colon = rest.find(':');
    const size_t slash = rest.find('/');
    // "host:3000/chat" gives port 3000, as atoi stops at the slash, with path "/chat" and host
    // "host".
    parsed.port =
        colon != std::string::npos ? std::atoi(rest.c_str() + colon + 1) : (parsed.secure ? 443 : 80);
    if (slash != std::string::npos) parsed.path = rest.substr(slash);
    parsed.host = rest.substr(0, colon != std::string::npos ? colon : slash);
    return parsed;
}

SocketIO* SocketIO::getInstance() {
    if (!s_socketIO) s_socketIO = new SocketIO();
    return s_socketIO;
}

SIOClient* SocketIO::connect(SIODelegate& delegate, const std::string& uri) {
    return connect(uri, delegate);
}

SIOClient* SocketIO::connect(const std::string& uri, SIODelegate& delegate) {
    const SocketIOUri parsed = SocketIOUri::parse(uri);
    // Must have the same form as SIOClientImpl::_uri, the key given to addSocket(). The default
    // port is already filled in, so "host" and "host:80" share one key.
    const std::string key = parsed.host + ":" + std::to_string(parsed.port);
    SIOClientImpl* socket = getInstance()->getSocket(key);
    if (socket) {
        // An existing client keeps its own delegate; the one passed in is not used.
        if (SIOClient* existing = socket->getClient(parsed.path)) return existing;
        auto* client = new SIOClient(parsed.host, parsed.port, parsed.path, socket, delegate);
        socket->addClient(parsed.path, client);
        socket->connectToEndpoint(parsed.path);
        return client;
    }
    socket = SIOClientImpl::create(parsed.host, parsed.port, parsed.secure);
    auto* client = new SIOClient(parsed.host, parsed.port, parsed.path, socket, delegate);
    // The client is added before the handshake, so that a failure can reach its delegate and
    // onOpen() can announce its endpoint.
    socket->addClient(parsed.path, client);
    socket->handshake();
    return client;
}

SIOClientImpl* SocketIO::getSocket(const std::string& uri) {
    return _sockets.at(uri);
}

void SocketIO::addSocket(const std::string& uri, SIOClientImpl* socket) {
    _sockets.insert(uri, socket);
}

void SocketIO::removeSocket(const std::string& uri) {
    _sockets.erase(uri);
}

namespace sio {

std::string jsonQuote(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += digits[c >> 4];
                out += digits[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string endpointField(const std::string& path) {
    return path == "/" ? std::string() : path;
}

} // namespace sio

} // namespace kite::network
