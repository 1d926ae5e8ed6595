#pragma once

#include "builder/KBGamma.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kite::builder {

// Decodes the primitive codings of a .kbi document. It reads a copy of the bytes with zeros
// after them, so that any read may load the eight bytes from where it stands; every read is
// still checked against the end of the bytes themselves. The first failure sticks: later reads
// give 0 or empty and move nothing.
class KBCursor {
public:
    KBCursor() = default;
    KBCursor(const unsigned char* bytes, size_t size) { reset(bytes, size); }
    KBCursor(const KBCursor&) = delete;
    KBCursor& operator=(const KBCursor&) = delete;

    // Takes a copy of the bytes; starts over at byte 0, bit 0; clears the failure.
    void reset(const unsigned char* bytes, size_t size);

    // One bit at the bit cursor, least significant first.
    bool getBit();
    unsigned char readByte() {
        if (_at < _readable) return *_at++;
        return readByteSlow();
    }
    bool readBool() { return readByte() != 0; }
    // Gamma-coded; ends on a byte boundary.
    int readInt(bool sign) {
        if (_at < _readable) {
            // One byte holds values coded in at most seven bits (three zeros): most counts,
            // indexes and type ids.
            const unsigned char first = *_at;
            if ((first & 0x0F) != 0) {
                ++_at;
                return gamma::decoded(gamma::kByteValues[first], sign);
            }
            // Codes of up to sixteen zeros (five bytes at most): positions, sizes, angles, tags.
            const uint64_t word = gamma::loadWord(_at);
            const int zeros = std::countr_zero(word);
            const ptrdiff_t bytes = (2 * zeros + 8) / 8;
            if (zeros <= 16 && bytes <= _end - _at) {
                _at += bytes;
                return gamma::decoded(gamma::shortCodeValue(word, zeros), sign);
            }
        }
        return readIntSlow(sign);
    }
    // A type byte, then the value by type; NaN and infinities are a failure.
    float readFloat() {
        if (_at < _readable) {
            const unsigned char type = *_at;
            // The four constants and the gamma-coded integer.
            if (type < 4) {
                ++_at;
                return kSmallFloats[type];
            }
            if (type == 4) {
                ++_at;
                return static_cast<float>(readInt(true));
            }
            // Four bytes, little-endian, of a finite number.
            const uint32_t word = static_cast<uint32_t>(gamma::loadWord(_at + 1));
            if (_end - _at >= 5 && (word & kExponentBits) != kExponentBits) {
                _at += 5;
                return std::bit_cast<float>(word);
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
    int currentByte() const { return _bytes.empty() ? -1 : static_cast<int>(_at - _bytes.data()); }
    int currentBit() const { return _currentBit; }
    size_t remaining() const { return static_cast<size_t>(_end - _at); }
    bool hasBytes() const { return _bytes.size() > kPadding; }

private:
    // Zeros after the bytes: a word loaded at the last byte stays within the copy.
    static constexpr size_t kPadding = 8;

    // Where the byte-aligned reads may start: the end while nothing failed and the bit cursor
    // is on a byte boundary, else the start of the copy (no read starts before it).
    void updateReadable();
    int readIntSlow(bool sign);
    bool checkCountSlow(int64_t count, size_t minBytes);
    // The coded value v of a gamma integer, bit by bit; 0 after a failure.
    uint64_t readGammaBits();
    unsigned char readByteSlow();
    float readFloatSlow();

    static constexpr float kSmallFloats[4] = {0.0f, 1.0f, -1.0f, 0.5f};
    // All ones in these bits: an infinity or NaN.
    static constexpr uint32_t kExponentBits = 0x7F800000;

    // The bytes, then kPadding zeros.
    std::vector<unsigned char> _bytes;
    const unsigned char* _at = nullptr;
    const unsigned char* _end = nullptr;
    const unsigned char* _readable = nullptr;
    int _currentBit = -1;
    const char* _reason = nullptr;
};

} // namespace kite::builder
