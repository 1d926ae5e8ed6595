#pragma once

#include <string>

namespace kite::network {

// Where a WebSocket URL points. "ws://" is optional; "wss://" sets secure. Without a port the
// port is 80, or 443 for "wss://"; a port that is not a number gives 0. The path keeps its query.
struct WebSocketUrl {
    std::string host;
    int port = 80;
    std::string path = "/";
    bool secure = false;

    static WebSocketUrl parse(const std::string& url);
};

} // namespace kite::network
