#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "network/WebSocket.h"

#include <memory>
#include <string>

namespace kite {
class Scheduler;
}

namespace kite::network {

class HttpClient;
class HttpResponse;
class SIOClient;
class SIOClientImpl;

// Where a socket.io URI points: any scheme is dropped, https:// and wss:// set secure; without a
// port 80, or 443 when secure; the path is "/" plus what follows the first "/".
struct SocketIOUri {
    std::string host;
    int port = 80;
    std::string path = "/";
    bool secure = false;

    static SocketIOUri parse(const std::string& uri);
};

// Where a socket.io client's events go.
class SIODelegate {
public:
    virtual ~SIODelegate() = default;
    virtual void onConnect(SIOClient* client) = 0;
    virtual void onMessage(SIOClient* client, const std::string& data) = 0;
    virtual void onClose(SIOClient* client) = 0;
    virtual void onError(SIOClient* client, const std::string& data) = 0;
    virtual void fireEventToScript(SIOClient* client, const std::string& eventName,
                                   const std::string& data) = 0;
};

// One endpoint on a connection, reporting to its delegate.
class SIOClient : public Ref {
public:
    SIOClient(const std::string& host, int port, const std::string& path, SIOClientImpl* socket,
              SIODelegate& delegate);
    ~SIOClient() override = default;

    void send(const std::string& message);
    void emit(const std::string& eventName, const std::string& args);
    void disconnect();
    void fireEvent(const std::string& eventName, const std::string& data);

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    const std::string& getPath() const { return _path; }
    SIODelegate& getDelegate() const { return *_delegate; }
    // The client owns its delegate from now on: it goes with the client.
    void adoptDelegate(std::unique_ptr<SIODelegate> delegate);
    bool isConnected() const { return _connected; }
    bool hasEnded() const { return _ended; }

private:
    friend class SIOClientImpl;
    // Once: not connected, onClose, and the creation reference goes.
    void end();

    int _port;
    std::string _host;
    std::string _path;
    std::string _tag;
    bool _connected = false;
    bool _ended = false;
    SIOClientImpl* _socket; // null once the client left its connection
    SIODelegate* _delegate;
    std::unique_ptr<SIODelegate> _ownedDelegate;
};

// One connection to a server: the HTTP handshake, then one WebSocket carrying every endpoint.
class SIOClientImpl : public Ref, public WebSocket::Delegate {
public:
    static SIOClientImpl* create(const std::string& host, int port, bool secure);
    ~SIOClientImpl() override;

    void handshake();
    void handshakeResponse(HttpClient* client, HttpResponse* response);
    void openSocket();
    void connectToEndpoint(const std::string& endpoint);
    void disconnectFromEndpoint(const std::string& endpoint);
    void disconnect();
    void heartbeat(float elapsed);
    void send(const std::string& endpoint, const std::string& message);
    void emit(const std::string& endpoint, const std::string& eventName, const std::string& args);
    void addClient(const std::string& endpoint, SIOClient* client);
    SIOClient* getClient(const std::string& endpoint) const { return _clients.at(endpoint); }

    void onOpen(WebSocket* ws) override;
    void onMessage(WebSocket* ws, const WebSocket::Payload& data) override;
    void onClose(WebSocket* ws) override;
    void onError(WebSocket* ws, const WebSocket::ErrorKind& error) override;

    const std::string& getUri() const { return _uri; }
    bool isConnected() const { return _connected; }
    // Heartbeat time-out from the handshake; 0 when none is sent.
    int getHeartbeat() const { return _heartbeat; }
    const std::string& getSid() const { return _sid; }

private:
    SIOClientImpl(const std::string& host, int port, bool secure);
    void sendPacket(const std::string& packet);
    // Ends every client still on the connection (snapshot walk).
    void endClients();
    void detachClient(SIOClient* client);

    int _port;
    int _heartbeat = 0;
    int _closeTimeout = 0;
    std::string _host;
    bool _secure;
    std::string _sid;
    std::string _uri;
    bool _connected = false;
    WebSocket* _ws = nullptr;
    Map<std::string, SIOClient*> _clients;
    Scheduler* _heartbeatScheduler = nullptr;
};

// Entry point and registry of socket.io connections (protocol 1, the 0.9 server line): one
// connection per host and port, any number of endpoints on it. Main thread only.
class SocketIO {
public:
    using SIODelegate = network::SIODelegate;

    static SocketIO* getInstance();
    // "http://host:port/endpoint"; https:// and wss:// connect over verified TLS. Without a port,
    // 80, or 443 for https and wss. The client is not retained for the caller: it ends with onClose.
    static SIOClient* connect(const std::string& uri, SIODelegate& delegate);
    static SIOClient* connect(SIODelegate& delegate, const std::string& uri);

    SIOClientImpl* getSocket(const std::string& uri);
    void addSocket(const std::string& uri, SIOClientImpl* socket);
    void removeSocket(const std::string& uri);

    virtual ~SocketIO() = default;

private:
    SocketIO() = default;
    Map<std::string, SIOClientImpl*> _sockets;
};

// The socket.io wire texts.
namespace sio {
// JSON string literal of text, quotes included.
std::string jsonQuote(const std::string& text);
// "/" is written as the empty endpoint.
std::string endpointField(const std::string& path);
} // namespace sio

} // namespace kite::network
