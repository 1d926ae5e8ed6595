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
    unsigned char readByte();
    bool readBool() { return readByte() != 0; }
    // Gamma-coded; ends on a byte boundary.
    int readInt(bool sign);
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
    size_t remaining() const;
    bool hasBytes() const { return _bytes != nullptr && _size > 0; }

private:
    // Ends a value on a byte boundary.
    void alignToByte();
    // The coded value v of a gamma integer, bit by bit; 0 after a failure.
    uint64_t readGammaBits();

    const unsigned char* _bytes = nullptr;
    size_t _size = 0;
    int _currentByte = -1;
    int _currentBit = -1;
    const char* _reason = nullptr;
};

} // namespace kite::builder
