/*
 * Passes one endpoint's messages and events between its connection and its delegate; send() and
 * emit() work only after the server confirmed the endpoint, and report onError otherwise.
 */
#include "base/Log.h"
#include "network/SocketIO.h"

namespace kite::network {

SIOClient::SIOClient(const std::string& host, int port, const std::string& path, SIOClientImpl* socket,
                     SIODelegate& delegate)
    : _port(port), _host(host), _path(path), _socket(socket), _delegate(&delegate) {}

void SIOClient::adoptDelegate(std::unique_ptr<SIODelegate> delegate) {
    _delegate = delegate.get();
    _ownedDelegate = std::move(delegate);
}

void SIOClient::send(const std::string& message) {
    if (_connected && _socket)
        _socket->send(_path, message);
    else
        _delegate->onError(this, "Client not yet connected");
}

void SIOClient::emit(const std::string& eventName, const std::string& args) {
    if (_connected && _socket)
        _socket->emit(_path, eventName, args);
    else
        _delegate->onError(this, "Client not yet connected");
}

// The retain keeps this object alive through end(), which drops the creation reference. _connected
// goes false first, so a send() from onClose gets onError.
void SIOClient::disconnect() {
    retain();
    _connected = false;
    if (_socket) _socket->disconnectFromEndpoint(_path);
    end();
    release();
}

// _ended is set before onClose runs, so a disconnect() from inside that callback cannot release
// the creation reference twice.
void SIOClient::end() {
    if (_ended) return;
    _ended = true;
    _connected = false;
    _delegate->onClose(this);
    release(); // the creation reference
}

void SIOClient::fireEvent(const std::string& eventName, const std::string& data) {
    log("SIOClient::fireEvent called with event name: %s and data: (%zu bytes)", eventName.c_str(),
        data.size());
    _delegate->fireEventToScript(this, eventName, data);
    log("SIOClient::fireEvent no native event with name %s found", eventName.c_str());
}

} // namespace kite::network
