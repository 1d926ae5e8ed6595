#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kite::builder {

// Decodes the primitive codings of a .kbi document from a byte range. Every read is bounds
// checked; the first failure sticks: later reads give 0 or empty and move nothing.
class KBCursor {
public:
    KBCursor() = default;
    KBCursor(const unsigned char* bytes, size_t size) { reset(bytes, size); }

    // Starts over at byte 0, bit 0; clears the failure.
    void reset(const unsigned char* bytes, size_t size);

    // One bit at the bit cursor, least significant first.
    bool getBit();
    unsigned char readByte() {
        if (_reason == nullptr && remaining() >= 1) return _bytes[_currentByte++];
        return readByteSlow();
    }
    bool readBool() { return readByte() != 0; }
    // Gamma-coded; ends on a byte boundary.
    int readInt(bool sign) {
        // One byte holds values coded in at most seven bits (three zeros): most counts,
        // indexes and type ids.
        if (_reason == nullptr && _currentBit == 0 && remaining() >= 1) {
            unsigned char byte = _bytes[_currentByte];
            if (byte & 0x0F) {
                int zeros = __builtin_ctz(byte);
                unsigned value = 1;
                for (int i = 1; i <= zeros; ++i) value = (value << 1) | ((byte >> (zeros + i)) & 1);
                ++_currentByte;
                return decoded(value, sign);
            }
        }
        return readIntSlow(sign);
    }
    // A type byte, then the value by type; NaN and infinities are a failure.
    float readFloat();
    // Four bytes, little-endian.
    uint32_t readWord32();
    // A string-table entry: a big-endian 16-bit length, then that many bytes.
    std::string readUTF8();

    // Fails unless at least `count` items of `minBytes` bytes each can still follow.
    bool checkCount(int64_t count, size_t minBytes = 1);
    // Records the first failure; later ones are ignored.
    void fail(const char* reason);

    bool failed() const { return _reason != nullptr; }
    const char* failure() const { return _reason; }
    // Byte cursor, -1 before the first reset.
    int currentByte() const { return _currentByte; }
    int currentBit() const { return _currentBit; }
    size_t remaining() const {
        return _currentByte < 0 || static_cast<size_t>(_currentByte) >= _size
                   ? 0
                   : _size - static_cast<size_t>(_currentByte);
    }
    bool hasBytes() const { return _bytes != nullptr && _size > 0; }

private:
    // Ends a value on a byte boundary.
    void alignToByte();
    int readIntSlow(bool sign);
    static int decoded(uint64_t value, bool sign) {
        if (!sign) return static_cast<int>(static_cast<uint32_t>(value - 1));
        uint64_t half = value / 2;
        int64_t result = (value & 1) ? static_cast<int64_t>(half) : -static_cast<int64_t>(half);
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
    }
    // The coded value v of a gamma integer, bit by bit; 0 after a failure.
    uint64_t readGammaBits();
    unsigned char readByteSlow();

    const unsigned char* _bytes = nullptr;
    size_t _size = 0;
    int _currentByte = -1;
    int _currentBit = -1;
    const char* _reason = nullptr;
};

} // namespace kite::builder
