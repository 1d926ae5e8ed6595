#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite::network {

class HttpRequest;

// The outcome of one transfer: success flag, status, body, raw header block and error text.
class HttpResponse : public Ref {
public:
    // Retains the request.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // True when the transfer completed and the status is 200..299.
    bool isSucceeded() const { return _succeeded; }
    std::vector<char>* getResponseData() { return &_responseData; }
    // Every header line of every response of the transfer (redirects included), line ends kept.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    // The HTTP status; -1 when none was obtained.
    int64_t getResponseCode() const { return _responseCode; }
    const std::string& getErrorBuffer() const { return _errorBuffer; }

    void setSucceeded(bool succeeded) { _succeeded = succeeded; }
    void setResponseCode(int64_t code) { _responseCode = code; }
    void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

private:
    HttpRequest* _request;
    bool _succeeded = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    int64_t _responseCode = -1;
    std::string _errorBuffer;
};

} // namespace kite::network
