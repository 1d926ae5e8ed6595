#pragma once

#include "core/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kite::test {

// A connected socket pair: the console answers on one end, the test reads and writes the other.
class ConsoleSocket {
public:
    ConsoleSocket() {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        consoleEnd = ends[0];
        peerEnd = ends[1];
    }
    ~ConsoleSocket() {
        if (consoleEnd >= 0) ::close(consoleEnd);
        if (peerEnd >= 0) ::close(peerEnd);
    }
    ConsoleSocket(const ConsoleSocket&) = delete;
    ConsoleSocket& operator=(const ConsoleSocket&) = delete;

    // Everything the console has sent so far.
    std::string received() const {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(peerEnd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            text.append(buffer, n);
        return text;
    }
    // What the peer sends; with close, the peer also ends its side of the stream.
    void send(const std::string& bytes, bool close = false) const {
        ASSERT_EQ(::send(peerEnd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        if (close) ::shutdown(peerEnd, SHUT_WR);
    }

    void run(Console* console, const std::string& name, const std::string& args) const {
        console->getCommands().at(name).callback(consoleEnd, args);
    }

    int consoleEnd = -1;
    int peerEnd = -1;
};

} // namespace kite::test
