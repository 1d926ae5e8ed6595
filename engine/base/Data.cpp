/*
 * Implements a malloc'd byte buffer with a single owner: copies duplicate the bytes, moves hand
 * over the pointer, and every release goes through clear(). A moved-from or cleared object is
 * simply empty and can be refilled or destroyed.
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kite {

const Data Data::Null;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data::~Data() {
    clear();
}

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

// If malloc fails, the old contents are still freed and the object ends up empty, so isNull()
// reveals the failure.
void Data::copy(const unsigned char* bytes, int64_t size) {
    // Copy before freeing: `bytes` may point into the current buffer.
    unsigned char* copied = nullptr;
    if (bytes != nullptr && size > 0) {
        copied = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
        if (copied != nullptr) memcpy(copied, bytes, static_cast<size_t>(size));
    }
    clear();
    if (copied != nullptr) {
        _bytes = copied;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, int64_t size) {
    // Passing the buffer already held changes only the size; freeing it here would leave _bytes
    // dangling.
    if (bytes != _bytes) clear();
    _bytes = bytes;
    _size = size;
}

void Data::clear() {
    free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

} // namespace kite
