/*
 * Feeds chosen bytes to network clients from a loopback TCP server on a background thread. A
 * caller takes the one instance, stores a reply and connects to its port. The thread accepts one
 * connection at a time, reads the request, sends a copy of the stored reply and closes. The reply
 * is shared under a mutex and the counter is atomic, while the listener and port are set before
 * the thread starts. Store the reply before connecting, since it is copied as soon as a request
 * has been read.
 */
#pragma once

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace kite::fuzz {

// A server on 127.0.0.1 of this process that answers every connection with the reply of the
// moment, then closes it. The request is read to its blank line and its Content-Length body; a
// WebSocket upgrade is answered with the handshake first (the first offered protocol taken).
class FuzzReplyServer {
public:
    // The server is never deleted, because its detached thread uses the members until the process
    // ends.
    static FuzzReplyServer& get() {
        static FuzzReplyServer* server = new FuzzReplyServer();
        return *server;
    }

    int port() const { return _port; }
    std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + "/";
    }
    // A connection that has already taken its copy in answer() still sends the old reply.
    void setReply(std::string bytes) {
        std::lock_guard<std::mutex> lock(_mutex);
        _reply = std::move(bytes);
    }
    // Connections answered so far.
    int served() const { return _served.load(); }

    // An HTTP reply of the status with the body.
    static std::string httpReply(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) +
               " Fuzz\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }
    // One unmasked WebSocket frame (FIN set) of the opcode.
    static std::string webSocketFrame(int opcode, const std::string& payload) {
        // The high bit is FIN and the low four bits are the opcode, so opcode 1 gives 0x81.
        std::string frame(1, static_cast<char>(0x80 | (opcode & 0x0F)));
        const uint64_t length = payload.size();
        // Lengths up to 125 fit in the second byte. There 126 announces a two-byte length and 127
        // an eight-byte one, both most significant byte first: 300 becomes 126, 0x01, 0x2C. The
        // byte stays below 0x80, which leaves the mask bit clear.
        if (length < 126) {
            frame += static_cast<char>(length);
        } else if (length < 65536) {
            frame += static_cast<char>(126);
            for (int shift = 8; shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xFF);
        } else {
            frame += static_cast<char>(127);
            for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xFF);
        }
        return frame + payload;
    }

private:
    FuzzReplyServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the system pick a free one, so processes running side by side don't
        // collide; getsockname() below reads back the choice.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(_listener, 64) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        _port = ntohs(address.sin_port);
        // Started last, because serve() needs the listener and callers need the port.
        std::thread([this] { serve(); }).detach();
    }

    void serve() {
        for (;;) {
            const int connection = ::accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            // The limit of two seconds holds for each single recv or send, so a silent peer can't
            // block the only serving thread for good.
            timeval timeout{2, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            answer(connection);
            ::shutdown(connection, SHUT_WR);
            // Let the peer read to the end before the socket goes.
            char sink[4096];
            // Closing with unread input can reset the connection and lose reply bytes still on
            // their way. The loop ends when the peer closes, fails or stays silent until the
            // timeout.
            while (::recv(connection, sink, sizeof sink, 0) > 0) {
            }
            ::close(connection);
            // Counted after the close, and also when answer() gave up early.
            ++_served;
        }
    }

    void answer(int connection) {
        std::string request;
        size_t headerEnd = std::string::npos;
        char buffer[4096];
        // The whole buffer is searched again after each read, since the blank line may be split
        // between two reads.
        while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        const std::string head = request.substr(0, headerEnd + 4);
        // A missing header gives "", which converts to 0, so no body is awaited. With headerEnd at
        // 36 and a length of 5, the loop below reads until 45 bytes are there.
        const size_t body = std::strtoull(header(head, "content-length").c_str(), nullptr, 10);
        while (request.size() < headerEnd + 4 + body) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::string reply;
        {
            // Copying under the lock keeps a slow send from blocking setReply().
            std::lock_guard<std::mutex> lock(_mutex);
            reply = _reply;
        }
        const std::string key = header(head, "sec-websocket-key");
        // The stored bytes follow the handshake directly, so for a WebSocket client they should be
        // frames.
        if (!key.empty()) reply = upgrade(key, header(head, "sec-websocket-protocol")) + reply;
        size_t sent = 0;
        while (sent < reply.size()) {
            // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error result instead of a SIGPIPE that would end the process.
            const ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return;
            sent += static_cast<size_t>(put);
        }
    }

    // The value of the header (name in lower case); "" when absent.
    static std::string header(const std::string& head, const std::string& name) {
        // Only the copy is lowered. Offsets are the same in both strings, so the value is cut from
        // the original with its case kept, which the WebSocket key needs.
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return "";
        // The 3 covers the leading line break and the colon.
        size_t start = at + name.size() + 3;
        while (start < head.size() && head[start] == ' ') ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }

    // The accept value is the Base64 form of the SHA-1 of the key followed by the WebSocket
    // standard's fixed string. The 20-byte digest becomes 28 characters and a terminating null,
    // which the conversion to std::string relies on.
    static std::string upgrade(const std::string& key, const std::string& protocols) {
        const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
        unsigned char accept[64];
        EVP_EncodeBlock(accept, digest, static_cast<int>(length));
        std::string reply =
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            std::string(reinterpret_cast<char*>(accept)) + "\r\n";
        // For "chat, superchat" this answers "chat"; without a comma the whole value is taken.
        if (!protocols.empty())
            reply += "Sec-WebSocket-Protocol: " + protocols.substr(0, protocols.find(',')) + "\r\n";
        return reply + "\r\n";
    }

    int _listener = -1;
    int _port = 0;
    std::mutex _mutex;
    std::string _reply;
    std::atomic<int> _served{0};
};

} // namespace kite::fuzz
