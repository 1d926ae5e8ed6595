#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

#include <string>

namespace kite::network {
class HttpClient;
class HttpResponse;
} // namespace kite::network

namespace kite::app {

// One queued text request.
class HttpReq : public Ref {
public:
    static HttpReq* create(const std::string& tag, const std::string& url, const std::string& method,
                           const std::string& data);
    std::string tag;
    std::string url;
    std::string method;
    std::string data;
};

class WebHttpClient;

// Sends one request and routes its reply by tag.
class HttpVisit : public Ref {
public:
    explicit HttpVisit(WebHttpClient* owner) : _owner(owner) {}
    void doRequest(const std::string& tag, const std::string& url, const std::string& method,
                   const std::string& data);
    void onHttpRequestCompleted(network::HttpClient* client, network::HttpResponse* response);
    void handleData(const std::string& tag, const std::string& json);
    // The client goes first: later replies are still routed, the queue is not touched.
    void detachOwner() { _owner = nullptr; }

    std::string mTag;

private:
    WebHttpClient* _owner;
};

// The app's queue of text requests (the version request, the scripts' requests), one in flight.
class WebHttpClient : public Ref {
public:
    static WebHttpClient* create();
    ~WebHttpClient() override;

    void addRequest(const std::string& tag, const std::string& url, const std::string& method,
                    const std::string& data);
    void sendNext();
    // Parses the version reply into GameLogic; a wrong document counts as a failed request.
    void handleVersion(const std::string& json);

    bool mBusy = false;
    Vector<HttpReq*> mRequests;
    HttpVisit* mVisit = nullptr;
};

} // namespace kite::app
