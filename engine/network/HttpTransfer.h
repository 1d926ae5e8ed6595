#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kite::network {

class HttpResponse;

// What a transfer reads of the client when it is configured.
struct HttpTransferSettings {
    std::atomic<int> connectTimeout{30};
    std::atomic<int> readTimeout{60};
    std::atomic<int64_t> receivedBytes{0};
};

constexpr size_t kHttpErrorBufferSize = 256;
constexpr long kHttpMaxRedirects = 5;

// Runs the response's request with libcurl's easy interface and fills the response. The error
// buffer (kHttpErrorBufferSize bytes) is cleared first. Any thread; touches no reference count.
void performHttpTransfer(HttpResponse* response, char* errorBuffer, HttpTransferSettings& settings,
                         const std::string& caBundle);

// Whether a header line may go on the wire: no CR, LF or NUL.
bool isSafeHeaderLine(const std::string& line);

} // namespace kite::network
