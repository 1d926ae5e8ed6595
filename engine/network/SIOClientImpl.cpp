/*
 * Carries socket.io endpoints over one WebSocket. handshake() asks the server over HTTP for a
 * session id and heartbeat time, handshakeResponse() parses them and opens the socket, and
 * onOpen() announces the endpoints and starts the heartbeat. After that onMessage() splits
 * incoming packets and passes them to the client stored in _clients for the endpoint, while send()
 * and emit() build outgoing ones. The creation reference is given up when the handshake fails or
 * in onClose(), so methods that can lead there hold an extra reference while they run.
 */
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "network/HttpClient.h"
#include "network/SocketIO.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace kite::network {

namespace {

constexpr const char* kHeartbeatKey = "SIOClientImpl::heartbeat";

// The heartbeat field: a whole positive number of seconds, else 0 (none).
int parseHeartbeat(const std::string& field) {
    if (field.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 10);
    // errno catches a number out of range and *end catches trailing text: "60" gives 60, while
    // "60s" and "-5" give 0, and onOpen() then schedules no heartbeat.
    if (errno || end == field.c_str() || *end || value <= 0 || value > INT_MAX / 2) return 0;
    return static_cast<int>(value);
}

} // namespace

SIOClientImpl* SIOClientImpl::create(const std::string& host, int port, bool secure) {
    auto* socket = new SIOClientImpl(host, port, secure);
    log("SIOClientImpl::init() successful");
    return socket;
}

SIOClientImpl::SIOClientImpl(const std::string& host, int port, bool secure)
    : _port(port), _host(host), _secure(secure), _uri(host + ":" + std::to_string(port)) {}

SIOClientImpl::~SIOClientImpl() {
    // The scheduled function captures a bare this, so it must be removed before the object goes.
    if (_heartbeatScheduler) {
        _heartbeatScheduler->unscheduleAllForTarget(this);
        _heartbeatScheduler->release();
    }
    delete _ws;
    // A client can outlive the connection; with _socket null its send() and emit() report onError
    // and its disconnect() skips the connection.
    for (auto& entry : _clients) entry.second->_socket = nullptr;
}

void SIOClientImpl::handshake() {
    log("SIOClientImpl::handshake() called");
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(std::string(_secure ? "https://" : "http://") + _uri + "/socket.io/1");
    request->setTag("handshake");
    // The request holds the connection until the reply was handled.
    request->setResponseCallback(this, static_cast<SEL_HttpResponse>(&SIOClientImpl::handshakeResponse));
    log("SIOClientImpl::handshake() waiting");
    HttpClient::getInstance()->send(request);
    request->release();
}

void SIOClientImpl::handshakeResponse(HttpClient*, HttpResponse* response) {
    log("SIOClientImpl::handshakeResponse() called");
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty()) log("%s completed", tag.c_str());
    log("response code: %ld", static_cast<long>(response->getResponseCode()));
    if (!response->isSucceeded()) {
        log("SIOClientImpl::handshake() failed");
        log("error buffer: %s", response->getErrorBuffer().c_str());
        retain();
        std::vector<SIOClient*> snapshot;
        // The delegates are called from a copy, because a disconnect() inside onError erases the
        // client from _clients and would upset a walk over the map itself.
        for (auto& entry : _clients) snapshot.push_back(entry.second);
        for (SIOClient* client : snapshot) client->_delegate->onError(client, response->getErrorBuffer());
        // Nothing will carry these clients: end them and let the connection go.
        endClients();
        release(); // the creation reference
        release();
        return;
    }
    log("SIOClientImpl::handshake() succeeded");
    const std::vector<char>& body = *response->getResponseData();
    const std::string text(body.begin(), body.end());
    log("SIOClientImpl::handshake() dump data: (%zu bytes)", text.size());
    // A reply of "abc:60:25:websocket" gives _sid "abc", rest "60:25:websocket", _heartbeat 60 and
    // _closeTimeout 25, as atoi stops at the next colon. Without a colon _sid stays empty and the
    // whole text is tried as the heartbeat.
    const size_t colon = text.find(':');
    _sid = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? text : text.substr(colon + 1);
    const size_t second = rest.find(':');
    _heartbeat = parseHeartbeat(rest.substr(0, second));
    _closeTimeout = second == std::string::npos ? 0 : std::atoi(rest.c_str() + second + 1);
    openSocket();
}

void SIOClientImpl::openSocket() {
    log("SIOClientImpl::openSocket() called");
    _ws = new WebSocket();
    const std::string url =
        std::string(_secure ? "wss://" : "ws://") + _uri + "/socket.io/1/websocket/" + _sid;
    if (!_ws->connect(*this, url)) {
        delete _ws;
        _ws = nullptr;
    }
}

void SIOClientImpl::onOpen(WebSocket*) {
    _connected = true;
    SocketIO::getInstance()->addSocket(_uri, this);
    // This only asks for the endpoints; a client counts as connected when the type 1 packet for
    // its endpoint reaches onMessage().
    for (auto& entry : _clients)
        if (entry.first != "/") connectToEndpoint(entry.first);
    if (_heartbeat > 0) {
        _heartbeatScheduler = Director::getInstance()->getScheduler();
        _heartbeatScheduler->retain();
        // Sending at 0.9 of the time-out leaves a margin: with 60 seconds a heartbeat goes out
        // every 54.
        _heartbeatScheduler->schedule([this](float elapsed) { heartbeat(elapsed); }, this,
                                      static_cast<float>(_heartbeat) * 0.9f, kRepeatForever, 0.0f, false,
                                      kHeartbeatKey);
    }
    log("SIOClientImpl::onOpen socket connected!");
}

void SIOClientImpl::heartbeat(float) {
    sendPacket("2::");
    log("Heartbeat sent");
}

void SIOClientImpl::sendPacket(const std::string& packet) {
    // Before openSocket() has made the socket a packet is dropped without an error;
    // WebSocket::send also drops it unless the socket is open.
    if (_ws) _ws->send(packet);
}

void SIOClientImpl::connectToEndpoint(const std::string& endpoint) {
    sendPacket("1::" + sio::endpointField(endpoint));
}

void SIOClientImpl::send(const std::string& endpoint, const std::string& message) {
    const std::string packet = "3::" + sio::endpointField(endpoint) + ":" + message;
    log("sending message: (%zu bytes)", packet.size());
    sendPacket(packet);
}

void SIOClientImpl::emit(const std::string& endpoint, const std::string& eventName, const std::string& args) {
    // args goes in as it is, so it must already be JSON text: event "news" with args [1] on
    // "/chat" gives 5::/chat:{"name":"news","args":[1]}.
    const std::string packet = "5::" + sio::endpointField(endpoint) +
                               ":{\"name\":" + sio::jsonQuote(eventName) + ",\"args\":" + args + "}";
    log("emitting event with data: (%zu bytes)", packet.size());
    sendPacket(packet);
}

void SIOClientImpl::addClient(const std::string& endpoint, SIOClient* client) {
    if (SIOClient* earlier = _clients.at(endpoint)) earlier->_socket = nullptr;
    _clients.insert(endpoint, client);
}

void SIOClientImpl::detachClient(SIOClient* client) {
    client->_socket = nullptr;
    _clients.erase(client->_path);
}

void SIOClientImpl::disconnectFromEndpoint(const std::string& endpoint) {
    retain();
    // Once detached, the client is out of reach of endClients(), so the caller has to end it, as
    // SIOClient::disconnect() and onMessage() do.
    if (SIOClient* client = _clients.at(endpoint)) detachClient(client);
    // The leaving client is already out of _clients, so empty() tells whether others remain.
    // Leaving "/" closes the connection for the others too; leaving "/chat" while others remain
    // only sends "0::/chat".
    if (!_clients.empty() && endpoint != "/") {
        sendPacket("0::" + endpoint);
    } else {
        log("SIOClientImpl::disconnectFromEndpoint out of endpoints, checking for disconnect");
        if (_connected) disconnect();
    }
    release();
}

void SIOClientImpl::disconnect() {
    // _ws->close() can run onClose() before it returns, which gives up the creation reference;
    // this one keeps the members usable for the steps after it.
    retain();
    if (_ws && _ws->getReadyState() == WebSocket::ReadyState::OPEN) {
        sendPacket("0::");
        log("Disconnect sent");
        _ws->close();
    }
    // A socket the server closed a moment ago reports onClose later: end the clients now, so
    // that they hear it in the same order either way.
    endClients();
    if (_heartbeatScheduler) _heartbeatScheduler->unscheduleAllForTarget(this);
    _connected = false;
    SocketIO::getInstance()->removeSocket(_uri);
    release();
}

void SIOClientImpl::endClients() {
    std::vector<SIOClient*> snapshot;
    for (auto& entry : _clients) snapshot.push_back(entry.second);
    for (SIOClient* client : snapshot) {
        client->retain();
        client->end();
        client->release();
    }
}

void SIOClientImpl::onMessage(WebSocket*, const WebSocket::Payload& data) {
    const std::string text(data.data, static_cast<size_t>(data.length));
    log("SIOClientImpl::onMessage received: (%zu bytes)", text.size());
    const int type = std::atoi(text.c_str());
    std::string rest = text;
    // A packet is type:id:endpoint:data and the id is skipped: "3:1:/chat:hi" gives type 3,
    // endpoint "/chat" and payload "hi". Only the first three colons split, so the payload may
    // hold colons itself. "1::/chat" has no third colon, and its remaining text is the endpoint.
    size_t colon = rest.find(':');
    rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    colon = rest.find(':');
    if (colon != std::string::npos) rest.erase(0, colon + 1);
    std::string endpoint, payload;
    colon = rest.find(':');
    if (colon != std::string::npos) {
        endpoint = rest.substr(0, colon);
        payload = rest.substr(colon + 1);
    } else {
        endpoint = payload = rest;
    }
    // Reverses sio::endpointField(): the empty endpoint in "3:::hi" belongs to the client stored
    // under "/".
    if (endpoint.empty()) endpoint.push_back('/');

    // A delegate may disconnect and a type 0 packet can close the connection, so both the
    // connection and the client are held until the switch is done.
    retain();
    SIOClient* client = _clients.at(endpoint);
    if (client) client->retain();
    if (!client) log("SIOClientImpl::onMessage client lookup returned nullptr");
    switch (type) {
    case 0:
        log("Received Disconnect Signal for Endpoint: %s\n", endpoint.c_str());
        if (client) client->end();
        disconnectFromEndpoint(endpoint);
        break;
    case 1:
        log("Connected to endpoint: %s \n", endpoint.c_str());
        if (client) {
            client->_connected = true;
            client->_delegate->onConnect(client);
        }
        break;
    case 2:
        log("Heartbeat received\n");
        break;
    case 3:
    case 4:
        log(type == 3 ? "Message received: (%zu bytes) \n" : "JSON Message Received: (%zu bytes) \n",
            payload.size());
        if (client) client->_delegate->onMessage(client, payload);
        break;
    case 5: {
        log("Event Received with data: (%zu bytes) \n", payload.size());
        if (!client) break;
        std::string name;
        // The name is the text between the first colon and the first comma, without its quotes:
        // {"name":"news","args":[1]} gives news. The whole payload goes along as the event's data.
        const size_t nameStart = payload.find(':');
        const size_t nameEnd = payload.find(',');
        if (nameStart != std::string::npos && nameEnd != std::string::npos && nameStart < nameEnd) {
            for (char c : payload.substr(nameStart + 1, nameEnd - nameStart - 1))
                if (c != '"') name += c;
        }
        client->fireEvent(name, payload);
        break;
    }
    case 6:
        log("Message Ack\n");
        break;
    case 7:
        log("Error\n");
        if (client) client->_delegate->onError(client, payload);
        break;
    case 8:
        log("Noop\n");
        break;
    default:
        break;
    }
    if (client) client->release();
    release();
}

void SIOClientImpl::onClose(WebSocket*) {
    retain();
    endClients();
    release(); // the creation reference
    release();
}

void SIOClientImpl::onError(WebSocket*, const WebSocket::ErrorKind&) {}

} // namespace kite::network
