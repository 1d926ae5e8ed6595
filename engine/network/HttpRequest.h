#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kite::network {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
#define httpresponse_selector(_SELECTOR) static_cast<kite::network::SEL_HttpResponse>(&_SELECTOR)

// One request for the shared HTTP client. Fill it, hand it to send or sendImmediate, then
// release your reference; do not change it after sending.
class HttpRequest : public Ref {
public:
    enum class Type : int32_t { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // Copies the bytes.
    void setRequestData(const char* data, size_t length);
    const std::vector<char>& getRequestData() const { return _requestData; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    // The target is retained until the request dies.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // Called in place of target and selector when set.
    void setResponseCallback(const Callback& callback) { _callback = callback; }
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }
    const Callback& getCallback() const { return _callback; }
    // Complete header lines ("Name: value"), sent in order.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    // Seconds the whole transfer may take; 0 leaves it to the client's setting.
    void setTimeoutForRead(int seconds) { _readTimeout = seconds; }
    int getTimeoutForRead() const { return _readTimeout; }
    // Seconds a transfer may go on with less than a byte a second (headers or body) before it
    // fails as stalled; 0 lets it wait until the whole transfer's time-out.
    void setStallTimeout(int seconds) { _stallTimeout = seconds; }
    int getStallTimeout() const { return _stallTimeout; }
    // The largest body accepted: a longer one fails the transfer with a message saying so. 0
    // accepts any length.
    void setMaxBodyBytes(uint64_t bytes) { _maxBodyBytes = bytes; }
    uint64_t getMaxBodyBytes() const { return _maxBodyBytes; }
    // GET and DELETE follow redirects unless this is cleared.
    void setFollowsRedirects(bool follows) { _followsRedirects = follows; }
    bool followsRedirects() const { return _followsRedirects; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr;
    SEL_HttpResponse _selector = nullptr;
    Callback _callback;
    std::vector<std::string> _headers;
    int _readTimeout = 0;
    int _stallTimeout = 0;
    uint64_t _maxBodyBytes = 0;
    bool _followsRedirects = true;
};

} // namespace kite::network
