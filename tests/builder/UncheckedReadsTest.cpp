// The unchecked reads of the direct path against the checked cursor: the same value and the same
// bytes taken for every length of gamma code, and nothing taken for the codes they leave to it.
#include "builder/KBCursor.h"
#include "builder/KBUncheckedReads.h"
#include "builder/KbiWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kite::test {
namespace {

using builder::KBCursor;
using builder::KBUncheckedReads;

// The room an unchecked read may look at past its value.
constexpr size_t kRoom = 16;

// Coded values (v >= 1) of every code length: both ends of each and two bit patterns between.
std::vector<uint64_t> codedValuesOfEveryLength() {
    std::vector<uint64_t> values;
    for (int zeros = 0; zeros <= 32; ++zeros) {
        const uint64_t low = uint64_t{1} << zeros;
        const uint64_t high = (low << 1) - 1;
        const uint64_t mask = low - 1;
        for (uint64_t v :
             {low, high, low | (0x5555555555555555u & mask), low | (0xAAAAAAAAAAAAAAAAu & mask)}) {
            // The writer codes a 32-bit value: v - 1 for an unsigned one.
            if (v - 1 <= UINT32_MAX) values.push_back(v);
        }
    }
    return values;
}

// The bytes of a value coded as v, then a marker byte and the room.
std::vector<uint8_t> codedBytes(uint64_t v) {
    KbiBits bits;
    bits.uint(static_cast<uint32_t>(v - 1));
    bits.byte(0xA5);
    std::vector<uint8_t> bytes = bits.bytes();
    bytes.resize(bytes.size() + kRoom, 0xFF);
    return bytes;
}

TEST(KbiUncheckedReads, IntegersAgreeWithTheCursorOverEveryCodeLength) {
    for (uint64_t v : codedValuesOfEveryLength()) {
        for (bool sign : {false, true}) {
            SCOPED_TRACE(testing::Message() << "coded " << v << (sign ? " signed" : " unsigned"));
            const std::vector<uint8_t> bytes = codedBytes(v);
            KBCursor cursor(bytes.data(), bytes.size());
            const int checked = cursor.readInt(sign);
            ASSERT_FALSE(cursor.failed());
            EXPECT_EQ(cursor.readByte(), 0xA5);

            KBUncheckedReads in(bytes.data());
            int unchecked = 0;
            if (!in.readInt(sign, unchecked)) {
                // Left to the cursor: only codes longer than eight bytes, and nothing taken.
                EXPECT_GT(cursor.currentByte() - 1, 8);
                EXPECT_EQ(in.at(), bytes.data());
                continue;
            }
            EXPECT_EQ(unchecked, checked);
            EXPECT_EQ(in.at() - bytes.data(), cursor.currentByte() - 1);
            EXPECT_EQ(in.readByte(), 0xA5);
        }
    }
}

TEST(KbiUncheckedReads, WholeNumberFloatsAgreeWithTheCursorOverEveryCodeLength) {
    for (uint64_t v : codedValuesOfEveryLength()) {
        SCOPED_TRACE(testing::Message() << "coded " << v);
        KbiBits bits;
        bits.byte(4);
        bits.uint(static_cast<uint32_t>(v - 1));
        bits.byte(0xA5);
        std::vector<uint8_t> bytes = bits.bytes();
        bytes.resize(bytes.size() + kRoom, 0xFF);

        KBCursor cursor(bytes.data(), bytes.size());
        const float checked = cursor.readFloat();
        ASSERT_FALSE(cursor.failed());
        KBUncheckedReads in(bytes.data());
        float unchecked = 0;
        if (!in.readFloat(unchecked)) {
            // The code after the type byte is longer than eight bytes.
            EXPECT_GT(cursor.currentByte() - 1, 8);
            continue;
        }
        EXPECT_EQ(unchecked, checked);
        EXPECT_EQ(in.at() - bytes.data(), cursor.currentByte());
        EXPECT_EQ(in.readByte(), 0xA5);
    }
}

TEST(KbiUncheckedReads, CodesWithoutTheirOneAreLeftToTheCursor) {
    // 33 and more zeros: no value the word can hold; the cursor fails them.
    for (size_t zeroBytes : {5u, 8u, 9u}) {
        SCOPED_TRACE(zeroBytes);
        std::vector<uint8_t> bytes(zeroBytes, 0);
        bytes.resize(zeroBytes + kRoom, 0xFF);
        KBUncheckedReads in(bytes.data());
        int value = 0;
        EXPECT_FALSE(in.readInt(false, value));
        EXPECT_EQ(in.at(), bytes.data());
        KBCursor cursor(bytes.data(), bytes.size());
        cursor.readInt(false);
        EXPECT_TRUE(cursor.failed());
    }
}

} // namespace
} // namespace kite::test
