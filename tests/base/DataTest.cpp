/*
 * Tests the ownership rules of Data, a byte buffer with a size: copies get storage of their own,
 * moves and fastSet() pass the buffer along. Comparing buffer addresses tells the two apart, since
 * the contents alone would look the same.
 */
#include "base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace kite {
namespace {

// The bytes of a text as a fresh malloc'd buffer, as a file read hands them over.
unsigned char* heapCopy(const std::string& text) {
    // Sized to the text with no terminator, so readers must go by the size.
    auto* bytes = static_cast<unsigned char*>(malloc(text.size()));
    memcpy(bytes, text.data(), text.size());
    return bytes;
}

std::string contents(const Data& data) {
    return {reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())};
}

// fastSet() hands the heap copy to data, so callers have nothing to free.
Data holding(const std::string& text) {
    Data data;
    data.fastSet(heapCopy(text), static_cast<int64_t>(text.size()));
    return data;
}

// A zero size or a null source gives the null state, even when a size of 4 is claimed.
TEST(DataTest, EmptyForms) {
    Data copiedNothing;
    copiedNothing.copy(reinterpret_cast<const unsigned char*>("x"), 0);
    Data fromNull;
    fromNull.copy(nullptr, 4);
    Data cleared = holding("abc");
    cleared.clear();
    for (const Data* data :
         std::initializer_list<const Data*>{&Data::Null, &copiedNothing, &fromNull, &cleared}) {
        EXPECT_TRUE(data->isNull());
        EXPECT_EQ(data->getBytes(), nullptr);
        EXPECT_EQ(data->getSize(), 0);
    }
}

TEST(DataTest, CopiesAreDeepAndMovesEmptyTheSource) {
    Data original = holding("abc");
    Data copy(original);
    EXPECT_NE(copy.getBytes(), original.getBytes());
    EXPECT_EQ(contents(copy), "abc");

    const unsigned char* buffer = original.getBytes();
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), buffer);
    EXPECT_TRUE(original.isNull()); // NOLINT(bugprone-use-after-move)

    Data assigned = holding("old");
    assigned = std::move(moved); // the old buffer is freed (the leak checker watches)
    EXPECT_EQ(assigned.getBytes(), buffer);
    EXPECT_EQ(contents(assigned), "abc");
    EXPECT_TRUE(moved.isNull()); // NOLINT(bugprone-use-after-move)

    copy = assigned;
    EXPECT_NE(copy.getBytes(), assigned.getBytes());
    EXPECT_EQ(contents(copy), "abc");
}

TEST(DataTest, CopyFromItsOwnBufferKeepsTheBytes) {
    Data data = holding("abcdef");
    // The source lies inside the buffer being replaced, so the bytes must be copied out before the
    // old buffer is freed. Starting at offset 2, three bytes are "cde".
    data.copy(data.getBytes() + 2, 3);
    EXPECT_EQ(contents(data), "cde");
}

TEST(DataTest, FastSetTakesTheBufferAndFreesThePreviousOne) {
    Data data = holding("first");
    unsigned char* buffer = heapCopy("second");
    data.fastSet(buffer, 6);
    EXPECT_EQ(data.getBytes(), buffer);
    EXPECT_EQ(contents(data), "second");
    // Only the size shrinks, from 6 to 3. Freeing the old buffer here would leave data pointing at
    // released memory.
    data.fastSet(buffer, 3); // the same buffer again is not freed
    EXPECT_EQ(contents(data), "sec");
}

} // namespace
} // namespace kite
