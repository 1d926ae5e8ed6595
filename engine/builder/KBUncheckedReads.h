#pragma once

#include "builder/KBGamma.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kite::builder {

// The codings of KBCursor read from a stretch of bytes known to hold the values, without a
// bounds check per read: one read takes at most 9 bytes and looks at most 9 bytes ahead. A read
// gives false for any coding it leaves to the checked reads (and their failures).
class KBUncheckedReads {
public:
    explicit KBUncheckedReads(const unsigned char* at) : _at(at) {}

    // Inline for the one-byte codes of most counts, indexes and types.
    [[gnu::always_inline]] bool readInt(bool sign, int& value) {
        unsigned char byte = *_at;
        if ((byte & 0x0F) != 0) [[likely]] {
            ++_at;
            value = gamma::decoded(gamma::kByteValues[byte], sign);
            return true;
        }
        uint64_t word = gamma::loadWord(_at);
        // Codes of four to sixteen zeros (five bytes at most): positions, sizes, angles and tags.
        if ((word & kShortCodeBits) != 0) [[likely]] {
            int zeros = std::countr_zero(word);
            value = gamma::decoded(gamma::shortCodeValue(word, zeros), sign);
            _at += (2 * zeros + 8) / 8;
            return true;
        }
        uint64_t code = longCode(_at);
        if (code == 0) return false;
        _at += code & 0xFF;
        value = gamma::decoded(code >> 8, sign);
        return true;
    }
    bool readFloat(float& value) {
        static constexpr float kSmall[4] = {0.0f, 1.0f, -1.0f, 0.5f};
        unsigned char type = *_at;
        if (type < 4) {
            ++_at;
            value = kSmall[type];
            return true;
        }
        if (type == 4) {
            int integer = 0;
            ++_at;
            if (!readInt(true, integer)) return false;
            value = static_cast<float>(integer);
            return true;
        }
        uint32_t word = static_cast<uint32_t>(_at[1]) | static_cast<uint32_t>(_at[2]) << 8 |
                        static_cast<uint32_t>(_at[3]) << 16 | static_cast<uint32_t>(_at[4]) << 24;
        std::memcpy(&value, &word, sizeof value);
        if (!std::isfinite(value)) return false;
        _at += 5;
        return true;
    }
    unsigned char readByte() { return *_at++; }

    const unsigned char* at() const { return _at; }

private:
    // A one among these bits starts a code of at most sixteen zeros.
    static constexpr uint64_t kShortCodeBits = 0x1FFFF;

    // The coded value of a longer code at `at` shifted left by 8, or-ed with the bytes it takes;
    // 0 for a code longer than eight bytes.
    [[gnu::noinline]] static uint64_t longCode(const unsigned char* at) {
        uint64_t coded = 0;
        int used = gamma::codeInWord(gamma::loadWord(at), 64, coded);
        return used == 0 ? 0 : coded << 8 | static_cast<uint64_t>((used + 7) / 8);
    }

    const unsigned char* _at;
};

} // namespace kite::builder
