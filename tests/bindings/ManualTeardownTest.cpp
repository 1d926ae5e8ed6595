// A world that goes while scripts' schedules and touch delegates are live: everything they hold
// goes with it, and the engine's scheduler and dispatcher are left with nothing of the old world.
#include "ScriptHarness.h"

#include "bindings/manual/ScheduleWrapper.h"
#include "bindings/manual/TouchDelegate.h"

#include "base/Scheduler.h"
#include "core/Director.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

TEST(ManualTeardown, LiveSchedulesAndDelegatesGoWithTheWorld) {
    ScriptHarness harness;
    {
        JS::RootedValue result(harness.cx());
        ASSERT_TRUE(harness.evaluate("var calls = 0, target = { update: function () { calls++; } };"
                                     "var s = __m.scheduler();"
                                     "s.scheduleCallbackForTarget(target, function () { calls++; });"
                                     "s.scheduleUpdateForTarget(target);"
                                     "var node = new cc.Node(); node.schedule(function () {});"
                                     "cc.registerStandardDelegate({ onTouchesBegan: function () {} });"
                                     "cc.registerTargetedDelegate(1, true, node);",
                                     &result));
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(1.0f / 60);
    scheduler->update(1.0f / 60);
    EXPECT_EQ(script::scheduleListCount(), 5u);
    EXPECT_EQ(script::touchDelegateCount(), 2u);

    ScriptHarness::host()->cleanup();
    EXPECT_EQ(script::scheduleListCount(), 0u);
    EXPECT_EQ(script::touchDelegateCount(), 0u);
    // Ticks and touches after the world went reach nothing of it (sanitizers watch).
    scheduler->update(1.0f / 60);
    harness.host()->createGlobalContext();
    scheduler->update(1.0f / 60);
    EXPECT_EQ(script::scheduleListCount(), 0u);
}

} // namespace
} // namespace kite::test
