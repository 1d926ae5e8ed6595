/*
 * Gathers the pieces of one message until take hands it over; a refusal lasts from the failing
 * append until then.
 */
#include "network/WebSocketReceiveBuffer.h"

#include <algorithm>

namespace kite::network {

WebSocketReceiveBuffer::WebSocketReceiveBuffer(uint64_t maxBytes) : _maxBytes(maxBytes) {
    _bytes.reserve(kInitialRoom);
}

bool WebSocketReceiveBuffer::append(const char* bytes, size_t length, size_t announced) {
    if (_refused) return false;
    const uint64_t needed = uint64_t(_bytes.size()) + length + announced;
    if (needed > _maxBytes) {
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<char>().swap(_bytes);
        _refused = true;
        return false;
    }
    // One byte more than the message for the zero after a text.
    if (needed + 1 > _bytes.capacity()) {
        // Needing 5000 bytes with room for 4096 asks for 8192; under a cap of 6000 it asks for
        // 6001.
        const uint64_t doubled = uint64_t(_bytes.capacity()) * 2;
        _bytes.reserve(size_t(std::min(std::max(needed + 1, doubled), _maxBytes + 1)));
    }
    _bytes.insert(_bytes.end(), bytes, bytes + length);
    return true;
}

std::vector<char> WebSocketReceiveBuffer::take(bool text) {
    std::vector<char> message;
    message.swap(_bytes);
    if (text) message.push_back('\0');
    _bytes.reserve(kInitialRoom);
    _refused = false;
    return message;
}

} // namespace kite::network
