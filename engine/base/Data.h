#pragma once

#include <cstdint>

namespace kite {

// An owned byte buffer (malloc'd), as whole-file reads return it.
class Data {
public:
    // A process-wide empty instance.
    static const Data Null;

    constexpr Data() noexcept = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    // Frees the current buffer, then takes the other's and leaves it empty.
    Data& operator=(Data&& other) noexcept;

    // Null when empty.
    unsigned char* getBytes() const { return _bytes; }
    int64_t getSize() const { return _size; }
    // True when there are no bytes or the size is 0.
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Replaces the contents with a copy of `size` bytes; empty when size <= 0 or bytes is null.
    void copy(const unsigned char* bytes, int64_t size);
    // Takes ownership of a malloc'd buffer without copying; any current buffer is freed first.
    void fastSet(unsigned char* bytes, int64_t size);
    // Frees the buffer; empty afterwards.
    void clear();

private:
    unsigned char* _bytes = nullptr;
    int64_t _size = 0;
};

} // namespace kite
