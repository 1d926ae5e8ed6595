#include "builder/KBCursor.h"

#include <cmath>
#include <cstring>

namespace kite::builder {

namespace {
// A gamma prefix longer than this cannot code a 32-bit value.
constexpr int kMaxGammaZeros = 32;
} // namespace

void KBCursor::reset(const unsigned char* bytes, size_t size) {
    if (bytes == nullptr) size = 0;
    _bytes.assign(size + kPadding, 0);
    if (size > 0) std::memcpy(_bytes.data(), bytes, size);
    _at = _bytes.data();
    _end = _at + size;
    _currentBit = 0;
    _reason = nullptr;
    updateReadable();
}

void KBCursor::updateReadable() {
    _readable = _reason == nullptr && _currentBit == 0 ? _end : _bytes.data();
}

void KBCursor::fail(const char* reason) {
    if (_reason) return;
    _reason = reason;
    updateReadable();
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
    if (_at >= _end) {
        fail("a read past the end of the data");
        return false;
    }
    bool bit = (*_at & (1 << _currentBit)) != 0;
    if (++_currentBit >= 8) {
        _currentBit = 0;
        ++_at;
    }
    updateReadable();
    return bit;
}

unsigned char KBCursor::readByteSlow() {
    if (failed()) return 0;
    if (_at >= _end) {
        fail("a read past the end of the data");
        return 0;
    }
    // Off a byte boundary a byte is the one the bit cursor is in.
    return *_at++;
}

int KBCursor::readIntSlow(bool sign) {
    if (failed()) return 0;
    // A code that starts within the bytes and ends within the word loaded there, off a byte
    // boundary or longer than sixteen zeros.
    if (_at < _end) {
        uint64_t value = 0;
        const int used = gamma::codeInWord(gamma::loadWord(_at) >> _currentBit, 64 - _currentBit, value);
        const ptrdiff_t bytes = (_currentBit + used + 7) / 8;
        if (used != 0 && bytes <= _end - _at) {
            _at += bytes;
            _currentBit = 0;
            updateReadable();
            return gamma::decoded(value, sign);
        }
    }
    // Longer codes, and those the end cuts, with their failures.
    uint64_t value = readGammaBits();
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
    // Ends on a byte boundary.
    if (_currentBit != 0) {
        _currentBit = 0;
        ++_at;
        updateReadable();
    }
    return value;
}

float KBCursor::readFloatSlow() {
    unsigned char type = readByte();
    if (failed()) return 0;
    if (type < 4) return kSmallFloats[type];
    if (type == 4) return static_cast<float>(readInt(true));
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

uint32_t KBCursor::readWord32() {
    if (failed()) return 0;
    if (remaining() < 4) {
        fail("a read past the end of the data");
        return 0;
    }
    const unsigned char* p = _at;
    _at += 4;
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
    std::string text(reinterpret_cast<const char*>(_at), length);
    _at += length;
    return text;
}

} // namespace kite::builder
