#include "builder/KBCursor.h"

#include <cmath>

namespace kite::builder {

namespace {
// A gamma prefix longer than this cannot code a 32-bit value.
constexpr int kMaxGammaZeros = 32;
} // namespace

void KBCursor::reset(const unsigned char* bytes, size_t size) {
    _bytes = bytes;
    _size = bytes ? size : 0;
    _currentByte = 0;
    _currentBit = 0;
    _reason = nullptr;
}

void KBCursor::fail(const char* reason) {
    if (!_reason) _reason = reason;
}

bool KBCursor::checkCountSlow(int64_t count, size_t minBytes) {
    if (failed()) return false;
    if (count < 0 || static_cast<uint64_t>(count) > remaining() / (minBytes ? minBytes : 1)) {
        fail("a count larger than the data left");
        return false;
    }
    return true;
}

bool KBCursor::getBit() {
    if (failed()) return false;
    if (_currentByte < 0 || static_cast<size_t>(_currentByte) >= _size) {
        fail("a read past the end of the data");
        return false;
    }
    bool bit = (_bytes[_currentByte] & (1 << _currentBit)) != 0;
    if (++_currentBit >= 8) {
        _currentBit = 0;
        ++_currentByte;
    }
    return bit;
}

void KBCursor::alignToByte() {
    if (_currentBit != 0) {
        _currentBit = 0;
        ++_currentByte;
    }
}

unsigned char KBCursor::readByteSlow() {
    if (failed()) return 0;
    if (remaining() < 1) {
        fail("a read past the end of the data");
        return 0;
    }
    return _bytes[_currentByte++];
}

int KBCursor::readIntSlow(bool sign) {
    if (failed()) return 0;
    uint64_t value = remaining() >= 8 ? wordValue(static_cast<size_t>(_currentByte), _currentBit) : 0;
    if (value == 0) value = readGammaBits();
    if (failed()) return 0;
    return gamma::decoded(value, sign);
}

uint64_t KBCursor::readGammaBits() {
    int zeros = 0;
    while (!getBit()) {
        if (failed()) return 0;
        if (++zeros > kMaxGammaZeros) {
            fail("an integer prefix of more than 32 zeros");
            return 0;
        }
    }
    uint64_t value = 1;
    for (int i = 0; i < zeros; ++i) value = (value << 1) | (getBit() ? 1 : 0);
    if (failed()) return 0;
    alignToByte();
    return value;
}

float KBCursor::readFloatSlow() {
    unsigned char type = readByte();
    if (failed()) return 0;
    switch (type) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default: {
        uint32_t word = readWord32();
        float value;
        std::memcpy(&value, &word, sizeof value);
        // Times, rates and levels built from these would be undefined.
        if (!std::isfinite(value)) {
            fail("a float that is not a finite number");
            return 0;
        }
        return value;
    }
    }
}

uint32_t KBCursor::readWord32() {
    if (failed()) return 0;
    if (remaining() < 4) {
        fail("a read past the end of the data");
        return 0;
    }
    const unsigned char* p = _bytes + _currentByte;
    _currentByte += 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string KBCursor::readUTF8() {
    unsigned char high = readByte();
    unsigned char low = readByte();
    if (failed()) return {};
    size_t length = static_cast<size_t>(high) * 256 + low;
    if (remaining() < length) {
        fail("a string past the end of the data");
        return {};
    }
    std::string text(reinterpret_cast<const char*>(_bytes + _currentByte), length);
    _currentByte += static_cast<int>(length);
    return text;
}

} // namespace kite::builder
