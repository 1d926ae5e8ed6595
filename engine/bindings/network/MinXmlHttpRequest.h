#pragma once

#include "bindings/NativeHandle.h"

#include "base/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kite::network {
class HttpClient;
class HttpRequest;
class HttpResponse;
} // namespace kite::network

// The native of one script XMLHttpRequest: what open and setRequestHeader stored, a fresh HTTP
// request per send (a reply to an earlier send is ignored) and the last reply taken apart.
// It roots its script object (a script reference) until it dies or the world ends, and is
// alive while a transfer holds it. Main thread only.
class MinXmlHttpRequest : public kite::Ref {
public:
    enum class ResponseType : int32_t { STRING = 0, ARRAY_BUFFER = 1, BLOB = 2, DOCUMENT = 3, JSON = 4 };

    MinXmlHttpRequest() = default;
    ~MinXmlHttpRequest() override;

    // Links the script object (reserved slot 0 of the class).
    void link(JSContext* cx, JS::HandleObject object);
    static MinXmlHttpRequest* ofThis(JSContext* cx, const JS::CallArgs& args, const JSClass* cls);

    void open(const std::string& method, const std::string& url);
    // Body bytes are sent for the methods that carry one; true when a transfer started.
    void send(const std::string* body);
    void abort();
    // False for a name that is not a token, or a name or value holding CR, LF or NUL.
    bool setRequestHeader(const std::string& name, const std::string& value);

    // The callback: a function object, or undefined to clear it.
    void setCallback(JS::HandleValue callback);
    JS::Value callback() const;

    int32_t readyState() const { return _readyState; }
    int32_t status() const { return _status; }
    const std::string& statusText() const { return _statusText; }
    bool errorFlag() const { return _errorFlag; }
    ResponseType responseType() const { return _responseType; }
    void setResponseType(ResponseType type) { _responseType = type; }
    bool withCredentials() const { return _withCredentials; }
    void setWithCredentials(bool value) { _withCredentials = value; }
    // The body followed by one zero byte; size() excludes it. Empty before any reply.
    const std::vector<char>& data() const { return _data; }
    size_t dataSize() const { return _dataSize; }
    const std::map<std::string, std::string>& responseHeaders() const { return _responseHeaders; }

    // The HTTP client's callback.
    void handleResponse(kite::network::HttpClient* client, kite::network::HttpResponse* response);

private:
    void parseHeaderLine(const std::string& line);

    std::string _url;
    std::string _method;
    std::vector<char> _data;
    size_t _dataSize = 0;
    std::unique_ptr<kite::script::ScriptReference> _callback;
    int32_t _readyState = 0;
    int32_t _status = 0;
    std::string _statusText;
    ResponseType _responseType = ResponseType::STRING;
    bool _withCredentials = true;
    bool _errorFlag = false;
    std::map<std::string, std::string> _responseHeaders;
    std::map<std::string, std::string> _requestHeaders;
    bool _aborted = false;
    // The request of the last send, while its reply is awaited (our reference).
    kite::network::HttpRequest* _pending = nullptr;
    std::unique_ptr<kite::script::NativeHandle<MinXmlHttpRequest>> _link;
};
