#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kite::builder::gamma {

// The gamma coding of .kbi integers: z zeros, a one, then z bits most significant first code
// the value v (v >= 1); bits run least significant first within a byte.

// The coded value of each byte that holds a whole code (a one in its low four bits).
constexpr std::array<uint8_t, 256> byteValues() {
    std::array<uint8_t, 256> values{};
    for (int byte = 1; byte < 256; ++byte) {
        if ((byte & 0x0F) == 0) continue;
        int zeros = __builtin_ctz(static_cast<unsigned>(byte));
        unsigned value = 1;
        for (int i = 1; i <= zeros; ++i) value = (value << 1) | ((byte >> (zeros + i)) & 1);
        values[static_cast<size_t>(byte)] = static_cast<uint8_t>(value);
    }
    return values;
}
inline constexpr std::array<uint8_t, 256> kByteValues = byteValues();

// Each byte with its bits in reverse order.
constexpr std::array<uint8_t, 256> reversedBytes() {
    std::array<uint8_t, 256> reversed{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned r = 0;
        for (int i = 0; i < 8; ++i) r |= ((byte >> i) & 1u) << (7 - i);
        reversed[byte] = static_cast<uint8_t>(r);
    }
    return reversed;
}
inline constexpr std::array<uint8_t, 256> kReversedBytes = reversedBytes();

inline uint32_t reverseBits(uint32_t v) {
    return static_cast<uint32_t>(kReversedBytes[v & 0xFF]) << 24 |
           static_cast<uint32_t>(kReversedBytes[(v >> 8) & 0xFF]) << 16 |
           static_cast<uint32_t>(kReversedBytes[(v >> 16) & 0xFF]) << 8 | kReversedBytes[v >> 24];
}

// Eight bytes, least significant bit first, as a little-endian word.
inline uint64_t loadWord(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The `zeros` bits after the one of a code at the start of `word`, as they lie (least
// significant first); `zeros` at most 31.
inline uint32_t codeBits(uint64_t word, int zeros) {
    return static_cast<uint32_t>(word >> (zeros + 1)) & ((1u << zeros) - 1);
}

// The coded value of a code of `zeros` zeros, at most 16, at the start of `word`.
inline uint64_t shortCodeValue(uint64_t word, int zeros) {
    uint32_t bits = codeBits(word, zeros);
    // Two bytes hold the bits of the common values.
    uint32_t reversed = static_cast<uint32_t>(kReversedBytes[bits & 0xFF]) << 8 | kReversedBytes[bits >> 8];
    return (uint64_t{1} << zeros) | reversed >> (16 - zeros);
}

// The bits a code at the start of `word` takes, its value in `value`; 0 when the code does not
// fit in the word's `room` bits.
inline int codeInWord(uint64_t word, int room, uint64_t& value) {
    if (word == 0) return 0;
    int zeros = __builtin_ctzll(word);
    int used = 2 * zeros + 1;
    if (used > room) return 0;
    if (zeros > 16) {
        value = (uint64_t{1} << zeros) | reverseBits(codeBits(word, zeros)) >> (32 - zeros);
    } else {
        value = shortCodeValue(word, zeros);
    }
    return used;
}

// The 32-bit integer a coded value stands for, unsigned (v - 1) or signed (odd v positive).
inline int decoded(uint64_t value, bool sign) {
    if (!sign) return static_cast<int>(static_cast<uint32_t>(value - 1));
    uint64_t half = value / 2;
    int64_t result = (value & 1) ? static_cast<int64_t>(half) : -static_cast<int64_t>(half);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
}

} // namespace kite::builder::gamma
