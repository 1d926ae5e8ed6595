/*
 * Performs one blocking HTTP transfer with libcurl on the calling thread and records the outcome
 * in the response. performHttpTransfer rejects unknown methods and bad header lines first, then
 * has an EasyTransfer set the options and the method, and runs it. During the run libcurl calls
 * writeBody and writeHeader, which append to the response's own buffers. A failure at any step
 * leaves the status at -1 and the success flag false.
 */
#include "network/HttpTransfer.h"

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kite::network {

namespace {

// What writeBody needs: where to append, where to publish progress, and the cap. tooLong tells the
// caller that the cap, not the network, ended the transfer.
struct BodySink {
    std::vector<char>* data;
    HttpTransferSettings* settings;
    uint64_t maxBytes = 0; // 0: no cap
    bool tooLong = false;
};

size_t writeBody(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // Tested before storing, so data never grows past the cap: with a cap of 10 and 8 bytes held,
    // a chunk of 2 is accepted and a chunk of 4 is refused whole.
    if (sink->maxBytes > 0 && sink->data->size() + n > sink->maxBytes) {
        sink->tooLong = true;
        return 0; // ends the transfer with a write error
    }
    sink->data->insert(sink->data->end(), bytes, bytes + n);
    // Publishes the running total rather than the chunk size, for other threads to read as
    // progress.
    sink->settings->receivedBytes.store(static_cast<int64_t>(sink->data->size()), std::memory_order_relaxed);
    return n;
}

std::string tooLongMessage(uint64_t maxBytes) {
    return "Response body larger than " + std::to_string(maxBytes) + " bytes";
}

size_t writeHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* header = static_cast<std::vector<char>*>(user);
    const size_t n = size * count;
    header->insert(header->end(), bytes, bytes + n);
    return n;
}

bool startsWith(const std::string& text, const char* prefix) {
    // compare clips the range to the text's length, so a text shorter than the prefix simply does
    // not match.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// An easy handle with a header list; both freed together.
class EasyTransfer {
public:
    EasyTransfer() : _handle(curl_easy_init()) {}
    ~EasyTransfer() {
        // The handle goes first because it still points at the header list.
        if (_handle) curl_easy_cleanup(_handle);
        curl_slist_free_all(_headers);
    }
    // A copy would free the same handle and list twice.
    EasyTransfer(const EasyTransfer&) = delete;
    EasyTransfer& operator=(const EasyTransfer&) = delete;

    CURL* handle() const { return _handle; }

    // curl_easy_setopt is variadic and converts nothing, so T must be exactly the type the option
    // reads. That is why callers pass 1L or cast to long or curl_off_t.
    template <class T>
    bool set(CURLoption option, T value) {
        return curl_easy_setopt(_handle, option, value) == CURLE_OK;
    }

    bool configure(HttpRequest* request, BodySink* body, std::vector<char>* header, char* errorBuffer,
                   HttpTransferSettings& settings, const std::string& caBundle) {
        if (!_handle) return false;
        // libcurl keeps this pointer, so the buffer must outlive the handle; it belongs to the
        // caller of performHttpTransfer, whose local EasyTransfer dies first.
        if (!set(CURLOPT_ERRORBUFFER, errorBuffer)) return false;
        const int readTimeout =
            request->getTimeoutForRead() > 0 ? request->getTimeoutForRead() : settings.readTimeout.load();
        if (!set(CURLOPT_TIMEOUT, static_cast<long>(readTimeout))) return false;
        if (request->getStallTimeout() > 0 &&
            (!set(CURLOPT_LOW_SPEED_LIMIT, 1L) ||
             !set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(request->getStallTimeout()))))
            return false;
        // A declared length above the cap fails before the body comes; the sink checks the rest.
        if (body->maxBytes > 0 &&
            !set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<uint64_t>(
                                                body->maxBytes, std::numeric_limits<curl_off_t>::max()))))
            return false;
        if (!set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeout.load()))) return false;
        // Peer 1 checks the certificate chain, and host 2 checks that the certificate names the
        // host. If either cannot be set, the transfer stops before connecting.
        if (!set(CURLOPT_SSL_VERIFYPEER, 1L) || !set(CURLOPT_SSL_VERIFYHOST, 2L)) return false;
        if (!caBundle.empty() && !set(CURLOPT_CAINFO, caBundle.c_str())) return false;
        set(CURLOPT_NOSIGNAL, 1L);
        // Plain http and https only; a transfer that started on https stays there.
        if (!set(CURLOPT_PROTOCOLS_STR, "http,https")) return false;
        const char* redirects = startsWith(request->getUrl(), "https:") ? "https" : "http,https";
        if (!set(CURLOPT_REDIR_PROTOCOLS_STR, redirects)) return false;
        if (!set(CURLOPT_MAXREDIRS, kHttpMaxRedirects)) return false;
        for (const std::string& line : request->getHeaders()) {
            // On failure append returns null and leaves the old list intact, so _headers is
            // replaced only on success and the destructor can still free what was built.
            curl_slist* grown = curl_slist_append(_headers, line.c_str());
            if (!grown) return false;
            _headers = grown;
        }
        // libcurl does not copy the list; as a member it lasts through the transfer.
        if (_headers && !set(CURLOPT_HTTPHEADER, _headers)) return false;
        if (!set(CURLOPT_URL, request->getUrl().c_str())) return false;
        return set(CURLOPT_WRITEFUNCTION, writeBody) && set(CURLOPT_WRITEDATA, body) &&
               set(CURLOPT_HEADERFUNCTION, writeHeader) && set(CURLOPT_HEADERDATA, header);
    }

    bool setMethod(HttpRequest* request) {
        const std::vector<char>& data = request->getRequestData();
        const char* fields = data.empty() ? nullptr : data.data();
        switch (request->getRequestType()) {
        case HttpRequest::Type::GET:
            return set(CURLOPT_FOLLOWLOCATION, request->followsRedirects() ? 1L : 0L);
        case HttpRequest::Type::PUT:
            // A PUT is sent as a POST with the method word replaced, so it shares the body set-up
            // below.
            if (!set(CURLOPT_CUSTOMREQUEST, "PUT")) return false;
            [[fallthrough]];
        case HttpRequest::Type::POST:
            // The body is not copied, so the request must stay alive and unchanged until the
            // transfer ends. Redirects are not enabled here, so a 3xx reply to a POST or PUT is
            // final and counts as unsuccessful.
            return set(CURLOPT_POST, 1L) && set(CURLOPT_POSTFIELDS, fields) &&
                   set(CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
        case HttpRequest::Type::DELETE:
            return set(CURLOPT_CUSTOMREQUEST, "DELETE") &&
                   set(CURLOPT_FOLLOWLOCATION, request->followsRedirects() ? 1L : 0L);
        default:
            return false;
        }
    }

private:
    CURL* _handle;
    curl_slist* _headers = nullptr;
};

} // namespace

bool isSafeHeaderLine(const std::string& line) {
    // The explicit length 3 keeps the NUL in the set. CR or LF would break the line into further
    // header lines, and NUL would cut it short when it is passed on as a C string.
    return line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void performHttpTransfer(HttpResponse* response, char* errorBuffer, HttpTransferSettings& settings,
                         const std::string& caBundle) {
    // Cleared so that a failure libcurl does not describe reads as empty text; sendImmediate
    // passes an uninitialised buffer.
    std::memset(errorBuffer, 0, kHttpErrorBufferSize);
    HttpRequest* request = response->getHttpRequest();
    // Failure is recorded up front, so the early returns below need not set it.
    response->setResponseCode(-1);
    response->setSucceeded(false);
    const HttpRequest::Type type = request->getRequestType();
    const bool known = type == HttpRequest::Type::GET || type == HttpRequest::Type::POST ||
                       type == HttpRequest::Type::PUT || type == HttpRequest::Type::DELETE;
    if (!known) return;
    for (const std::string& line : request->getHeaders()) {
        if (!isSafeHeaderLine(line)) {
            response->setErrorBuffer("Invalid header line");
            return;
        }
    }

    BodySink body{response->getResponseData(), &settings, request->getMaxBodyBytes()};
    EasyTransfer transfer;
    long code = -1;
    // Preset to a failure, as curl_easy_perform is not reached when the set-up fails.
    CURLcode performed = CURLE_FAILED_INIT;
    // Each step runs only if those before it succeeded.
    bool ok =
        transfer.configure(request, &body, response->getResponseHeader(), errorBuffer, settings, caBundle) &&
        transfer.setMethod(request) && (performed = curl_easy_perform(transfer.handle())) == CURLE_OK &&
        curl_easy_getinfo(transfer.handle(), CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
    if (!ok && code != -1) code = -1;
    response->setResponseCode(code);
    // A completed 404 keeps its status but is not a success.
    ok = ok && code >= 200 && code <= 299;
    response->setSucceeded(ok);
    // The cap can be hit in two ways: the sink saw too many bytes, or libcurl refused the declared
    // length. The part already received is dropped here, while other failures leave it in the
    // response.
    if (body.tooLong || performed == CURLE_FILESIZE_EXCEEDED) {
        response->getResponseData()->clear();
        response->setErrorBuffer(tooLongMessage(body.maxBytes));
    } else if (!ok) {
        // strnlen keeps the read inside the buffer even if no NUL is found.
        response->setErrorBuffer(std::string(errorBuffer, strnlen(errorBuffer, kHttpErrorBufferSize)));
    }
}

} // namespace kite::network
