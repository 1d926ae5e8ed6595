// The cursor over every length of gamma code: the same value and the same bytes taken in the
// middle of the data, as its last bytes and off a byte boundary; a code the end cuts fails.
#include "builder/KBCursor.h"
#include "kit/KbiWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kite::test {
namespace {

using builder::KBCursor;

// Room after a value, more than any read may look at.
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

// The 32-bit integer a coded value stands for.
int expected(uint64_t v, bool sign) {
    if (!sign) return static_cast<int>(static_cast<uint32_t>(v - 1));
    const int64_t half = static_cast<int64_t>(v / 2);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v & 1 ? half : -half)));
}

std::vector<uint8_t> codeOf(uint64_t v) {
    KbiBits bits;
    bits.uint(static_cast<uint32_t>(v - 1));
    return bits.bytes();
}

// The bytes shifted up by one bit, a one in the first bit.
std::vector<uint8_t> afterOneBit(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> shifted(bytes.size() + 1, 0);
    unsigned carry = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        shifted[i] = static_cast<uint8_t>(bytes[i] << 1 | carry);
        carry = bytes[i] >> 7;
    }
    shifted.back() = static_cast<uint8_t>(carry);
    if (shifted.back() == 0) shifted.pop_back();
    return shifted;
}

TEST(KbiCursorCodeLengths, IntegersReadTheSameWhereverTheyLie) {
    for (uint64_t v : codedValuesOfEveryLength()) {
        for (bool sign : {false, true}) {
            SCOPED_TRACE(testing::Message() << "coded " << v << (sign ? " signed" : " unsigned"));
            const std::vector<uint8_t> code = codeOf(v);
            const int length = static_cast<int>(code.size());

            // In the middle: a marker and room after it.
            std::vector<uint8_t> middle = code;
            middle.push_back(0xA5);
            middle.resize(middle.size() + kRoom, 0xFF);
            KBCursor inTheMiddle(middle.data(), middle.size());
            EXPECT_EQ(inTheMiddle.readInt(sign), expected(v, sign));
            EXPECT_EQ(inTheMiddle.currentByte(), length);
            EXPECT_EQ(inTheMiddle.readByte(), 0xA5);
            EXPECT_FALSE(inTheMiddle.failed());

            // The last bytes of the data.
            KBCursor atTheEnd(code.data(), code.size());
            EXPECT_EQ(atTheEnd.readInt(sign), expected(v, sign));
            EXPECT_EQ(atTheEnd.remaining(), 0u);
            EXPECT_FALSE(atTheEnd.failed());

            // One bit before it, then to the end.
            const std::vector<uint8_t> shifted = afterOneBit(code);
            KBCursor offBoundary(shifted.data(), shifted.size());
            EXPECT_TRUE(offBoundary.getBit());
            EXPECT_EQ(offBoundary.readInt(sign), expected(v, sign));
            EXPECT_EQ(offBoundary.remaining(), 0u);
            EXPECT_EQ(offBoundary.currentBit(), 0);
            EXPECT_FALSE(offBoundary.failed());

            // Cut by the end: a failure, nothing moved after it.
            if (length > 1) {
                KBCursor cut(code.data(), code.size() - 1);
                EXPECT_EQ(cut.readInt(sign), 0);
                EXPECT_TRUE(cut.failed());
            }
        }
    }
}

TEST(KbiCursorCodeLengths, WholeNumberFloatsReadTheSameInTheMiddleAndAtTheEnd) {
    for (uint64_t v : codedValuesOfEveryLength()) {
        SCOPED_TRACE(testing::Message() << "coded " << v);
        std::vector<uint8_t> value = {4};
        const std::vector<uint8_t> code = codeOf(v);
        value.insert(value.end(), code.begin(), code.end());
        const float whole = static_cast<float>(expected(v, true));

        std::vector<uint8_t> middle = value;
        middle.push_back(0xA5);
        middle.resize(middle.size() + kRoom, 0xFF);
        KBCursor inTheMiddle(middle.data(), middle.size());
        EXPECT_EQ(inTheMiddle.readFloat(), whole);
        EXPECT_EQ(inTheMiddle.readByte(), 0xA5);
        EXPECT_FALSE(inTheMiddle.failed());

        KBCursor atTheEnd(value.data(), value.size());
        EXPECT_EQ(atTheEnd.readFloat(), whole);
        EXPECT_EQ(atTheEnd.remaining(), 0u);
        EXPECT_FALSE(atTheEnd.failed());
    }
}

TEST(KbiCursorCodeLengths, WordFloatsReadTheSameInTheMiddleAndAtTheEnd) {
    for (float value : {1.5f, -0.125f, 1e9f, 3.4e38f, 1e-45f}) {
        SCOPED_TRACE(value);
        KbiBits bits;
        bits.floatRaw(value, 0xFF);
        std::vector<uint8_t> middle = bits.bytes();
        middle.push_back(0xA5);
        KBCursor inTheMiddle(middle.data(), middle.size());
        EXPECT_EQ(inTheMiddle.readFloat(), value);
        EXPECT_EQ(inTheMiddle.readByte(), 0xA5);
        EXPECT_FALSE(inTheMiddle.failed());

        KBCursor atTheEnd(bits.bytes().data(), bits.bytes().size());
        EXPECT_EQ(atTheEnd.readFloat(), value);
        EXPECT_EQ(atTheEnd.remaining(), 0u);
        EXPECT_FALSE(atTheEnd.failed());

        KBCursor cut(bits.bytes().data(), bits.bytes().size() - 1);
        EXPECT_EQ(cut.readFloat(), 0.0f);
        EXPECT_TRUE(cut.failed());
    }
}

TEST(KbiCursorCodeLengths, CodesWithoutTheirOneFail) {
    // 33 and more zeros: no value the word can hold.
    for (size_t zeroBytes : {5u, 8u, 9u}) {
        SCOPED_TRACE(zeroBytes);
        std::vector<uint8_t> bytes(zeroBytes, 0);
        bytes.resize(zeroBytes + kRoom, 0xFF);
        KBCursor cursor(bytes.data(), bytes.size());
        EXPECT_EQ(cursor.readInt(false), 0);
        EXPECT_TRUE(cursor.failed());
    }
}

} // namespace
} // namespace kite::test
