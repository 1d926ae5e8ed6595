/*
 * Checks the order in which a RenderQueue hands out its commands after sort: negative global
 * orders, then zero, then positive ones. Commands are pushed as pointers, so the tests own them
 * and keep them alive while the queue is read.
 */
#include "renderer/RenderQueue.h"

#include "renderer/CustomCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kite {
namespace {

std::vector<float> ordersOf(const RenderQueue& queue) {
    std::vector<float> orders;
    for (ssize_t i = 0; i < queue.size(); ++i) orders.push_back(queue[i]->getGlobalOrder());
    return orders;
}

TEST(RenderQueueTest, NegativeThenZeroThenPositiveEachSorted) {
    // Sized once and never grown, so the addresses pushed into the queue stay valid.
    std::vector<CustomCommand> commands(6);
    const float orders[] = {3, 0, -1, 1, -7, 0};
    RenderQueue queue;
    for (size_t i = 0; i < commands.size(); ++i) {
        commands[i].init(orders[i]);
        queue.push_back(&commands[i]);
    }
    queue.sort();
    EXPECT_EQ(ordersOf(queue), (std::vector<float>{-7, -1, 0, 0, 1, 3}));
    EXPECT_EQ(queue[1], &commands[2]);
    EXPECT_EQ(queue[2], &commands[1]) << "the zero list keeps the order of push_back";
    EXPECT_EQ(queue[3], &commands[5]);
    // An index at the size or below 0 gives null instead of reading past the lists.
    EXPECT_EQ(queue[6], nullptr);
    EXPECT_EQ(queue[-1], nullptr);
}

TEST(RenderQueueTest, NaNJoinsTheZeroListInOrder) {
    CustomCommand zero, nan, later;
    zero.init(0);
    // NaN is neither below nor above zero, so both comparisons fail and it lands between the two
    // zeros.
    nan.init(std::nanf(""));
    later.init(0);
    RenderQueue queue;
    for (RenderCommand* command : {static_cast<RenderCommand*>(&zero), static_cast<RenderCommand*>(&nan),
                                   static_cast<RenderCommand*>(&later)})
        queue.push_back(command);
    queue.sort();
    ASSERT_EQ(queue.size(), 3);
    EXPECT_EQ(queue[0], &zero);
    EXPECT_EQ(queue[1], &nan);
    EXPECT_EQ(queue[2], &later);

    queue.clear();
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(queue[0], nullptr);
}

} // namespace
} // namespace kite
