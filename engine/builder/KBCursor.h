#pragma once

#include "builder/KBGamma.h"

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
    [[gnu::always_inline]] int readInt(bool sign) {
        if (_reason == nullptr && _currentBit == 0) {
            size_t at = static_cast<size_t>(_currentByte);
            // One byte holds values coded in at most seven bits (three zeros): most counts,
            // indexes and type ids.
            if (at < _size && (_bytes[at] & 0x0F) != 0) {
                ++_currentByte;
                return gamma::decoded(gamma::kByteValues[_bytes[at]], sign);
            }
        }
        return readIntSlow(sign);
    }
    // A type byte, then the value by type; NaN and infinities are a failure.
    float readFloat() {
        // The types without a word: the four constants and the gamma-coded integer.
        if (_reason == nullptr && remaining() >= 1) {
            unsigned char type = _bytes[_currentByte];
            if (type < 4) {
                ++_currentByte;
                return kSmallFloats[type];
            }
            if (type == 4) {
                ++_currentByte;
                return static_cast<float>(readInt(true));
            }
        }
        return readFloatSlow();
    }
    // Four bytes, little-endian.
    uint32_t readWord32();
    // A string-table entry: a big-endian 16-bit length, then that many bytes.
    std::string readUTF8();

    // Fails unless at least `count` items of `minBytes` bytes each can still follow.
    bool checkCount(int64_t count, size_t minBytes = 1) {
        size_t left = remaining();
        if (_reason == nullptr && count >= 0 && static_cast<uint64_t>(count) <= left &&
            static_cast<uint64_t>(count) * (minBytes ? minBytes : 1) <= left)
            return true;
        return checkCountSlow(count, minBytes);
    }
    // Records the first failure; later ones are ignored.
    void fail(const char* reason);

    bool failed() const { return _reason != nullptr; }
    const char* failure() const { return _reason; }
    // Byte cursor, -1 before the first reset.
    int currentByte() const { return _currentByte; }
    int currentBit() const { return _currentBit; }
    size_t remaining() const {
        // Before the first reset the cursor, -1, is past any size.
        size_t at = static_cast<size_t>(_currentByte);
        return at >= _size ? 0 : _size - at;
    }
    // The bytes from the cursor on; for reads that check their own bounds, on a byte boundary.
    const unsigned char* position() const { return _bytes + _currentByte; }
    // Moves past `count` bytes read from position(), within remaining().
    void skip(size_t count) { _currentByte += static_cast<int>(count); }
    bool hasBytes() const { return _bytes != nullptr && _size > 0; }

private:
    // Ends a value on a byte boundary.
    void alignToByte();
    int readIntSlow(bool sign);
    bool checkCountSlow(int64_t count, size_t minBytes);
    // The coded value of a gamma integer that starts at bit `bit` of byte `at` and fits in the
    // eight bytes from there, the cursor moved past it; 0, nothing moved, when it does not.
    uint64_t wordValue(size_t at, int bit) {
        uint64_t value = 0;
        int used = gamma::codeInWord(gamma::loadWord(_bytes + at) >> bit, 64 - bit, value);
        if (used == 0) return 0;
        _currentByte += (bit + used + 7) / 8;
        _currentBit = 0;
        return value;
    }
    // The coded value v of a gamma integer, bit by bit; 0 after a failure.
    uint64_t readGammaBits();
    unsigned char readByteSlow();
    float readFloatSlow();

    static constexpr float kSmallFloats[4] = {0.0f, 1.0f, -1.0f, 0.5f};

    const unsigned char* _bytes = nullptr;
    size_t _size = 0;
    int _currentByte = -1;
    int _currentBit = -1;
    const char* _reason = nullptr;
};

} // namespace kite::builder
