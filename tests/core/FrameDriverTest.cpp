/*
 * Tests the shared timer that drives the Director. The first group works out refresh counts and
 * calls tick by hand with a stepped clock, checking that one tick runs queued run loop tasks and
 * at most one frame. The second group calls run on the real clock and ends it in different ways:
 * by a tick limit, by stopping or destroying the driver from inside a frame, or by purging the
 * Director. The driver outlives a single test unless destroyed, so the fixture destroys it each
 * time.
 */
#include "core/FrameDriver.h"

#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "platform/RunLoop.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace kite {
namespace {

using test::FrameStepper;

// The count is seconds times 60, never below 1: 0.25 gives 15 and 0.05 gives 3. Shorter intervals
// such as 1/120, as well as zero, negative values and NaN, end up at 1.
TEST(FrameDriverIntervalTest, SecondsBecomeWholeRefreshesOfAtLeastOne) {
    const struct {
        double seconds;
        int interval;
    } kCases[] = {
        {1.0 / 60.0, 1},  {1.0 / 30.0, 2},
        {0.25, 15},       {1.0, 60},
        {0.05, 3},        {1.0 / 61.0, 1},
        {1.0 / 120.0, 1}, {0.0, 1},
        {-1.0, 1},        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& c : kCases) EXPECT_EQ(FrameDriver::frameIntervalFor(c.seconds), c.interval) << c.seconds;
}

class FrameDriverTest : public ::testing::Test {
protected:
    // Without this the next test would inherit a running timer or a changed interval.
    void TearDown() override { FrameDriver::destroy(); }
    FrameDriver* driver() { return FrameDriver::getInstance(); }
};

TEST_F(FrameDriverTest, SetAnimationIntervalReprogramsARunningTimer) {
    EXPECT_FALSE(driver()->isRunning());
    EXPECT_EQ(driver()->getInterval(), 1);
    // Setting the interval also starts a stopped timer. 0.25 s is 15 refreshes of 1/60 s, hence
    // the period of 250 ms.
    driver()->setAnimationInterval(0.25);
    EXPECT_TRUE(driver()->isRunning());
    EXPECT_EQ(driver()->getInterval(), 15);
    EXPECT_EQ(driver()->getPeriod(), std::chrono::milliseconds(250));
    driver()->stopMainLoop();
    // A restart keeps the interval set before.
    driver()->startMainLoop();
    EXPECT_TRUE(driver()->isRunning());
    EXPECT_EQ(driver()->getInterval(), 15);
}

TEST_F(FrameDriverTest, TickStepsExactlyOneDirectorFrame) {
    FrameStepper stepper;
    int updates = 0;
    // The fixture pointer serves as the key for unscheduling. The entry must go before the test
    // ends, because the lambda refers to a local counter.
    stepper.director()->getScheduler()->schedulePerFrame([&updates](float) { ++updates; }, this, 0, false);
    stepper.runWithScene(Scene::create());
    // Taken after runWithScene so that the checks measure only what the ticks add.
    const unsigned frames = stepper.director()->getTotalFrames();
    const int updatesBefore = updates;

    stepper.advanceClock(FrameStepper::kFrame);
    driver()->tick();
    EXPECT_EQ(stepper.director()->getTotalFrames(), frames + 1);
    EXPECT_EQ(updates, updatesBefore + 1);

    stepper.advanceClock(FrameStepper::kFrame);
    driver()->tick();
    EXPECT_EQ(stepper.director()->getTotalFrames(), frames + 2);
    stepper.director()->getScheduler()->unscheduleUpdate(this);
}

TEST_F(FrameDriverTest, TicksRunTheRunLoopAlsoWhileTheAnimationIsStopped) {
    FrameStepper stepper;
    stepper.runWithScene(Scene::create());
    // Stopping the animation halts frames but not the run loop, so the frame count must stay while
    // the tasks still run.
    stepper.director()->stopAnimation();
    const unsigned frames = stepper.director()->getTotalFrames();
    std::vector<int> ran;
    platform::performOnRunLoop([&ran] {
        ran.push_back(1);
        // Queued by a task: the next tick runs it.
        platform::performOnRunLoop([&ran] { ran.push_back(2); });
    });
    stepper.advanceClock(FrameStepper::kFrame);
    driver()->tick();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(stepper.director()->getTotalFrames(), frames);
    driver()->tick();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Zero tasks run: the two earlier ones are gone from the queue and do not repeat.
    EXPECT_EQ(platform::runRunLoopOnce(), 0);
    // Dropped tasks never run.
    platform::performOnRunLoop([&ran] { ran.push_back(3); });
    platform::clearRunLoop();
    driver()->tick();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(FrameDriverTest, TickAfterThePurgeStopsTheTimerAndMakesNoDirector) {
    {
        FrameStepper stepper;
        stepper.purge();
    }
    // The tick below is only meaningful if no Director is left; it must look for one without
    // creating it.
    ASSERT_FALSE(Director::hasInstance());
    driver()->startMainLoop();
    driver()->tick();
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_FALSE(driver()->isRunning());
}

// The steady timer on the wall clock: every tick after the first (whose time step
// startAnimation forces to 0) draws one frame.
class FrameDriverRunTest : public FrameDriverTest {
protected:
    void SetUp() override {
        // Replaces the stepper's hand-driven clock, since run waits on real time.
        _stepper.director()->setFrameClock(FrameClock());
        _stepper.director()->getScheduler()->schedulePerFrame(
            [this](float) {
                ++_updates;
                if (_updates == _stopAtUpdate) FrameDriver::getInstance()->stopMainLoop();
            },
            this, 0, false);
        _stepper.director()->runWithScene(Scene::create());
    }
    void TearDown() override {
        // A test may have purged the Director, and its scheduler with it, so there may be nothing
        // left to unschedule from.
        if (Director::hasInstance()) _stepper.director()->getScheduler()->unscheduleUpdate(this);
        FrameDriverTest::TearDown();
    }

    FrameStepper _stepper;
    int _updates = 0;
    // Updates count up from 1, so -1 never matches and the run is not stopped from the callback.
    int _stopAtUpdate = -1;
};

TEST_F(FrameDriverRunTest, BoundedRunTicksThatManyTimes) {
    driver()->startMainLoop();
    EXPECT_EQ(driver()->run(4), 4);
    EXPECT_EQ(_stepper.director()->getTotalFrames(), 3u);
    EXPECT_EQ(_updates, 3);
    // The timer keeps running after a bounded run; a stopped one does not run at all.
    EXPECT_TRUE(driver()->isRunning());
    driver()->stopMainLoop();
    EXPECT_EQ(driver()->run(4), 0);
}

TEST_F(FrameDriverRunTest, StoppingFromAFrameEndsTheRun) {
    _stopAtUpdate = 2;
    driver()->startMainLoop();
    // The first tick makes no update, so the second update falls in tick 3, and that tick is still
    // counted.
    EXPECT_EQ(driver()->run(100), 3);
    EXPECT_FALSE(driver()->isRunning());
}

TEST_F(FrameDriverRunTest, DestroyingTheDriverFromAFrameEndsTheRunSafely) {
    _stopAtUpdate = -1;
    _stepper.director()->getScheduler()->schedulePerFrame(
        [this](float) {
            // Priority 1 runs after the fixture's priority 0 callback, so the counter already
            // includes the current frame.
            if (_updates == 2) FrameDriver::destroy();
        },
        &_updates, 1, false);
    FrameDriver* running = driver();
    running->startMainLoop();
    // The driver is destroyed during the third tick, so run has to return its count without
    // touching its own members afterwards. The pointer is not used again after this call.
    EXPECT_EQ(running->run(100), 3);
    // A new shared driver, stopped.
    EXPECT_FALSE(driver()->isRunning());
    _stepper.director()->getScheduler()->unscheduleUpdate(&_updates);
}

TEST_F(FrameDriverRunTest, UnboundedRunEndsOnceTheDirectorIsPurged) {
    _stepper.director()->end();
    driver()->startMainLoop();
    // The first tick purges, the second finds no Director.
    EXPECT_EQ(driver()->run(), 2);
    EXPECT_FALSE(Director::hasInstance());
}

TEST_F(FrameDriverRunTest, ReprogrammingFromAFrameKeepsTheRunGoing) {
    _stepper.director()->getScheduler()->schedulePerFrame(
        [this](float) {
            // Happens in the second tick, while run is waiting on the timer being reprogrammed;
            // the third tick must still come.
            if (_updates == 1) FrameDriver::getInstance()->setAnimationInterval(1.0 / 60.0);
        },
        &_updates, 1, false);
    driver()->startMainLoop();
    EXPECT_EQ(driver()->run(3), 3);
    EXPECT_TRUE(driver()->isRunning());
    _stepper.director()->getScheduler()->unscheduleUpdate(&_updates);
}

} // namespace
} // namespace kite
