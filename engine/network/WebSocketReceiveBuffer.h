#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite::network {

// The pieces of the WebSocket message being received, joined as they arrive, within a cap. Its
// room at least doubles each time it grows (never past the cap and a zero byte), so a message of
// many small pieces is copied a few times in all, not once a piece.
class WebSocketReceiveBuffer {
public:
    static constexpr size_t kInitialRoom = 4096;

    explicit WebSocketReceiveBuffer(uint64_t maxBytes);

    // Appends a piece of `length` bytes after which `announced` more bytes of the message are known
    // to come (the rest of an uncompressed frame). False when the message passes the cap, with
    // that piece or with what is announced: the bytes held are freed and the buffer takes nothing
    // more until `take`.
    bool append(const char* bytes, size_t length, size_t announced);
    // The message, followed for text by a zero byte that is not part of it; the buffer starts over.
    std::vector<char> take(bool text);

    size_t size() const { return _bytes.size(); }
    size_t room() const { return _bytes.capacity(); }
    bool refused() const { return _refused; }

private:
    std::vector<char> _bytes;
    uint64_t _maxBytes;
    bool _refused = false;
};

} // namespace kite::network
