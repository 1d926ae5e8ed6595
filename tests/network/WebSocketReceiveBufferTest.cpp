/*
 * Feeds pieces into a receive buffer with a fixed cap and checks its room, its refusals and what
 * take() hands out. One test fills the buffer to the cap and counts how often the room changes.
 * The other goes up to the cap or past it, then reuses the buffer, since take() also starts the
 * next message.
 */
#include "network/WebSocketReceiveBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kite::network::WebSocketReceiveBuffer;

namespace kite::test {
namespace {

constexpr size_t kMiB = 1 << 20;

// A message of many pieces grows its room a few times in all, within the cap and its zero byte.
TEST(WebSocketReceiveBufferTest, ManyPiecesGrowTheRoomAFewTimes) {
    struct Case {
        const char* name;
        size_t piece;
        bool announced; // the pieces are reads of one frame whose length came first
        // 16 MiB in 1 KiB pieces is 16384 appends, so growing by one piece at a time would break
        // this bound by far.
        size_t maxGrowths;
    } cases[] = {
        {"1 KiB frames", 1024, false, 13},
        {"64 KiB frames", 65536, false, 13},
        {"one frame read 1 KiB at a time", 1024, true, 1},
    };
    const size_t total = 16 * kMiB;
    const std::vector<char> piece(65536, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketReceiveBuffer buffer(total);
        size_t growths = 0;
        size_t room = buffer.room();
        for (size_t at = 0; at < total; at += c.piece) {
            // The third argument is what is still to come of the same frame: 16 MiB less 1 KiB at
            // the first piece, 0 at the last.
            ASSERT_TRUE(buffer.append(piece.data(), c.piece, c.announced ? total - at - c.piece : 0));
            growths += buffer.room() != room;
            room = buffer.room();
        }
        EXPECT_LE(growths, c.maxGrowths);
        EXPECT_LE(buffer.room(), total + 1);
        const std::vector<char> message = buffer.take(true);
        EXPECT_EQ(message.size(), total + 1);
        EXPECT_EQ(message.back(), '\0');
        EXPECT_LE(message.capacity(), total + 1);
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_EQ(buffer.room(), WebSocketReceiveBuffer::kInitialRoom);
    }
}

TEST(WebSocketReceiveBufferTest, AMessagePastTheCapIsRefusedAtThePieceThatPassesIt) {
    struct Piece {
        size_t length;
        size_t announced;
    };
    // With the cap of 1000, 600 + 401 = 1001 is refused at index 1, and the single byte after it
    // stays refused although 601 would fit. Ten bytes announcing 991 more are refused at once,
    // since 10 + 991 = 1001.
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        size_t refusedAt; // index of the first refused piece; pieces.size() when none is
    } cases[] = {
        {"exactly the cap", {{600, 0}, {400, 0}}, 2},
        {"one byte past it", {{600, 0}, {401, 0}, {1, 0}}, 1},
        {"a frame announcing more", {{10, 991}, {991, 0}}, 0},
        {"a frame announcing the cap", {{10, 990}, {990, 0}}, 2},
    };
    const std::vector<char> bytes(1024, 'b');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketReceiveBuffer buffer(1000);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(buffer.append(bytes.data(), c.pieces[i].length, c.pieces[i].announced), i < c.refusedAt)
                << i;
        }
        const bool refused = c.refusedAt < c.pieces.size();
        EXPECT_EQ(buffer.refused(), refused);
        if (refused) {
            // A refused buffer holds no room even before take() is called.
            EXPECT_EQ(buffer.room(), 0u);
        }
        // A new message starts with nothing of the last.
        const std::vector<char> message = buffer.take(false);
        EXPECT_EQ(message.size(), refused ? 0u : 1000u);
        EXPECT_TRUE(buffer.append("next", 4, 0));
        EXPECT_EQ(std::string(buffer.take(false).data(), 4), "next");
    }
}

} // namespace
} // namespace kite::test
