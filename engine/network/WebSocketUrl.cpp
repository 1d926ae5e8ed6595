#include "network/WebSocketUrl.h"

#include <cstdlib>

namespace kite::network {

WebSocketUrl WebSocketUrl::parse(const std::string& url) {
    WebSocketUrl parsed;
    std::string rest = url;
    if (rest.find("ws://") == 0) rest.erase(0, 5);
    if (rest.find("wss://") == 0) {
        rest.erase(0, 6);
        parsed.secure = true;
    }
    const size_t colon = rest.find(':');
    const size_t slash = rest.find('/');
    // atoi stops at the first non-digit, so "8443/a" reads as 8443.
    if (colon != std::string::npos)
        parsed.port = std::atoi(rest.c_str() + colon + 1);
    else
        parsed.port = parsed.secure ? 443 : 80;
    if (slash != std::string::npos) parsed.path = rest.substr(slash);
    // With neither mark found, npos takes the whole rest.
    parsed.host = rest.substr(0, colon != std::string::npos ? colon : slash);
    return parsed;
}

} // namespace kite::network
