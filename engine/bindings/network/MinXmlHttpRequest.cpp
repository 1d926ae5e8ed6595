/*
 * Keeps the state of one script request and moves it through HttpClient. open records method and
 * URL, send builds a new HttpRequest from them and the stored headers, and handleResponse turns
 * the reply into status, headers and body before it runs the script callback. _pending ties these
 * steps together: it marks the one request whose reply still counts, so a later send or an abort
 * makes an older reply ineffective. open has to come before send, because it also clears the
 * _aborted flag that would discard the reply.
 */
#include "bindings/network/MinXmlHttpRequest.h"

#include "bindings/ScriptingCore.h"

#include "network/HttpClient.h"

#include <cctype>
#include <sstream>

using kite::network::HttpClient;
using kite::network::HttpRequest;
using kite::network::HttpResponse;

namespace {

// The match is exact: "get" and "GET" give GET, while a mixed form such as "Get" falls through to
// UNKNOWN.
HttpRequest::Type requestTypeOf(const std::string& method) {
    if (method == "get" || method == "GET") return HttpRequest::Type::GET;
    if (method == "post" || method == "POST") return HttpRequest::Type::POST;
    if (method == "put" || method == "PUT") return HttpRequest::Type::PUT;
    if (method == "delete" || method == "DELETE") return HttpRequest::Type::DELETE;
    return HttpRequest::Type::UNKNOWN;
}

bool carriesBody(const std::string& method) {
    return method == "post" || method == "POST" || method == "put" || method == "PUT";
}

// RFC 7230 token characters.
bool isToken(const std::string& name) {
    if (name.empty()) return false;
    // The characters are taken as unsigned because std::isalnum is undefined for negative values,
    // which bytes above 127 would give with a signed char.
    for (unsigned char c : name) {
        if (std::isalnum(c)) continue;
        if (std::string("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string::npos) return false;
    }
    return true;
}

// The length 3 is passed explicitly; without it the set would end at its own NUL and only CR and
// LF would be found.
bool holdsLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace

MinXmlHttpRequest::~MinXmlHttpRequest() {
    if (_pending) _pending->release();
}

void MinXmlHttpRequest::link(JSContext* cx, JS::HandleObject object) {
    _link =
        std::make_unique<kite::script::NativeHandle<MinXmlHttpRequest>>(cx, object, this, "XMLHttpRequest");
}

MinXmlHttpRequest* MinXmlHttpRequest::ofThis(JSContext* cx, const JS::CallArgs& args, const JSClass* cls) {
    return kite::script::NativeHandle<MinXmlHttpRequest>::ofThis(cx, args, cls);
}

void MinXmlHttpRequest::open(const std::string& method, const std::string& url) {
    _url = url;
    _method = method;
    _readyState = 1;
    // At least one character must precede the suffix: "a.json" (6 characters) is compared from
    // index 1 and matches, a bare ".json" does not, nor does "a.json?v=1".
    if (url.size() >= 6 && url.compare(url.size() - 5, 5, ".json") == 0) _responseType = ResponseType::JSON;
    _status = 0;
    _aborted = false;
}

void MinXmlHttpRequest::send(const std::string* body) {
    _responseHeaders.clear();
    _errorFlag = false;
    auto* request = new HttpRequest();
    request->setRequestType(requestTypeOf(_method));
    request->setUrl(_url);
    if (body && !body->empty() && carriesBody(_method)) request->setRequestData(body->data(), body->size());
    std::vector<std::string> lines;
    for (const auto& [name, value] : _requestHeaders) lines.push_back(name + ": " + value);
    if (!lines.empty()) request->setHeaders(lines);
    // The request holds this object until its reply was handled; we hold the request to know
    // its reply from an earlier one's.
    request->setResponseCallback(
        this, static_cast<kite::network::SEL_HttpResponse>(&MinXmlHttpRequest::handleResponse));
    // The earlier transfer is not cancelled here. Its reply fails the pointer comparison in
    // handleResponse, which is reliable because our reference keeps the awaited request's address
    // from being reused.
    if (_pending) _pending->release();
    _pending = request;
    _pending->retain();
    HttpClient::getInstance()->sendImmediate(request);
    // Gives up the creator's reference; the one taken for _pending stays until the reply, an
    // abort, the next send or the destructor.
    request->release();
}

// Only open resets _aborted, so a send that follows without a new open has its reply dropped.
void MinXmlHttpRequest::abort() {
    _aborted = true;
    _readyState = 0;
    if (_pending) {
        _pending->release();
        _pending = nullptr;
    }
}

bool MinXmlHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
    if (!isToken(name) || holdsLineBreakOrNul(value)) return false;
    // A repeated name extends the value: "Accept" set to "text/html" and then "text/plain" is sent
    // as "text/html,text/plain".
    auto entry = _requestHeaders.find(name);
    if (entry == _requestHeaders.end())
        _requestHeaders[name] = value;
    else
        entry->second += "," + value;
    return true;
}

// A value that is neither undefined nor an object, null included, leaves the current callback in
// place.
void MinXmlHttpRequest::setCallback(JS::HandleValue callback) {
    if (callback.isUndefined()) {
        _callback.reset();
    } else if (callback.isObject()) {
        _callback = std::make_unique<kite::script::ScriptReference>(callback, "onreadystateCallback");
    }
}

JS::Value MinXmlHttpRequest::callback() const {
    return _callback ? _callback->get() : JS::NullValue();
}

void MinXmlHttpRequest::parseHeaderLine(const std::string& line) {
    // Only the first colon separates, so the value of "X-Time: 10:30" keeps its own colon. A name
    // that occurs twice keeps the last value.
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        _responseHeaders[line.substr(0, colon)] = line.substr(colon + 1);
        return;
    }
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, ' ');)
        if (!word.empty()) words.push_back(word);
    // A line without a colon counts only if a word contains "HTTP": "HTTP/1.1 200 OK" gives the
    // status text "200 OK". Missing words become empty strings, and a blank line changes nothing.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].find("HTTP") == std::string::npos) continue;
        const std::string code = i + 1 < words.size() ? words[i + 1] : std::string();
        const std::string reason = i + 2 < words.size() ? words[i + 2] : std::string();
        _statusText = code + " " + reason;
        i += 2;
    }
}

void MinXmlHttpRequest::handleResponse(HttpClient*, HttpResponse* response) {
    // Only the reply to the last send, unless it was aborted.
    if (!_pending || response->getHttpRequest() != _pending) return;
    _pending->release();
    _pending = nullptr;
    if (_aborted) return;
    // This is a transfer that got no HTTP answer. An answer such as 404 has a code and takes the
    // normal path below, with errorFlag left false.
    if (response->getResponseCode() == 0 && !response->isSucceeded()) {
        _errorFlag = true;
        _status = 0;
        _statusText.clear();
        return;
    }
    const std::vector<char>& header = *response->getResponseHeader();
    std::string line;
    for (char c : header) {
        if (c == '\n') {
            parseHeaderLine(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack its line feed and would otherwise be lost.
    if (!line.empty()) parseHeaderLine(line);
    _readyState = 4;
    _status = static_cast<int32_t>(response->getResponseCode());
    const std::vector<char>& body = *response->getResponseData();
    _data.assign(body.begin(), body.end());
    // A body of 5 bytes gives 6 in _data and a _dataSize of 5, so the bytes can also be read as a
    // C string.
    _data.push_back('\0');
    _dataSize = body.size();

    if (!_link || !_link->isLinked() || !_callback || _callback->isNeutered()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return;
    // Rooted separately, so the function stays alive even if it replaces or clears _callback while
    // it runs.
    JS::RootedValue function(cx, _callback->get());
    core->executeJSFunctionWithThisObj(JS::NullHandleValue, function);
}
