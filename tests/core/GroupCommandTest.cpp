/*
 * Checks how group commands nest render queues and how the ids of those queues are handed out. A
 * group owns a queue id; commands added between pushGroup and popGroup go to that queue, which
 * runs at the place where the group command itself is sorted in its parent queue. The fixture's
 * custom commands write their names to ran, so the tests can compare the order of execution.
 */
#include "renderer/GroupCommand.h"

#include "renderer/CustomCommand.h"

#include "RendererTestFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

class GroupCommandTest : public test::RendererFixture {};

TEST_F(GroupCommandTest, AGroupRunsWhereItsCommandLands) {
    Renderer* r = renderer();
    GroupCommand group, nested;
    r->addCommand(&custom("a", 0));
    // Order -1 puts the whole group before "a", although "a" was added first.
    group.init(-1);
    r->addCommand(&group);
    r->pushGroup(group.getRenderQueueID());
    // Orders count only inside the group's own queue: this command runs last in the group, yet
    // still before "a" with its order 0.
    r->addCommand(&custom("in group +5", 5));
    r->addCommand(&custom("in group -5", -5));
    nested.init(0);
    r->addCommand(&nested);
    r->pushGroup(nested.getRenderQueueID());
    r->addCommand(&custom("nested", 0));
    r->popGroup();
    r->popGroup();
    r->addCommand(&custom("b", 0));

    r->render();

    EXPECT_EQ(ran, (std::vector<std::string>{"in group -5", "nested", "in group +5", "a", "b"}));
}

TEST_F(GroupCommandTest, AQueueWithoutItsGroupCommandIsNotDrawnAndIsEmptied) {
    Renderer* r = renderer();
    GroupCommand group;
    group.init(0);
    // The group command itself is not added, so nothing leads the renderer to this queue.
    r->pushGroup(group.getRenderQueueID());
    r->addCommand(&custom("orphan", 0));
    r->popGroup();
    r->render();
    EXPECT_TRUE(ran.empty());

    group.init(0);
    r->addCommand(&group); // the same queue, reached this time
    r->render();
    EXPECT_TRUE(ran.empty()) << "the orphan outlived its frame";
}

TEST_F(GroupCommandTest, AGroupOutsideTheQueueListIsRefusedAndItsCommandsDropped) {
    Renderer* r = renderer();
    // One id below the range, the first one past its end and one far beyond.
    for (const int id : {-1, static_cast<int>(r->getRenderQueueCount()), 1 << 20}) {
        ran.clear();
        test::LogCapture capture;
        r->pushGroup(id);
        r->addCommand(&custom("in a missing group", 0));
        // A refused push still needs its pop; after it, commands reach the main queue again.
        r->popGroup();
        r->addCommand(&custom("after", 0));
        // Taken before render, so the two lines come from pushing and adding alone.
        const auto lines = capture.logLines();
        r->render();
        EXPECT_EQ(ran, std::vector<std::string>{"after"}) << id;
        ASSERT_EQ(lines.size(), 2u) << id;
        EXPECT_NE(lines[0].find("pushGroup refused"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("command dropped"), std::string::npos) << lines[1];
    }
}

TEST_F(GroupCommandTest, IdsAreReusedAndQueuesNeverRemoved) {
    Renderer* r = renderer();
    // The renderer may already have queues, so the test counts from here.
    const ssize_t queuesBefore = r->getRenderQueueCount();
    auto first = std::make_unique<GroupCommand>();
    GroupCommand second;
    const int firstID = first->getRenderQueueID();
    EXPECT_GT(firstID, 0);
    EXPECT_NE(second.getRenderQueueID(), firstID);
    EXPECT_EQ(r->getRenderQueueCount(), queuesBefore + 2);

    second.init(0); // gives its id back and takes a free one: its own
    EXPECT_NE(second.getRenderQueueID(), firstID);

    first.reset();
    GroupCommand third;
    // The freed id is handed out again together with its queue, so the count stays at two more
    // than before.
    EXPECT_EQ(third.getRenderQueueID(), firstID);
    EXPECT_EQ(r->getRenderQueueCount(), queuesBefore + 2);
}

} // namespace
} // namespace kite
