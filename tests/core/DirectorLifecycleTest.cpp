/*
 * Covers the Director's life from first use to purge and rebuild, along with the services tied to
 * it. The tests check what exists before any GL view is set, how log lines reach the console,
 * which process-wide singletons go with the Director, and which settings it reads on creation.
 * Most tests hold a FrameStepper, whose Director is purged explicitly or when the stepper goes out
 * of scope. Configuration values count only if they are set before the Director is made.
 */
#include "base/Configuration.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Console.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kite {
namespace {

using test::FrameStepper;
using test::LogCapture;
using test::purgeAnyDirector;

TEST(DirectorLifecycle, LogLinesNeverCreateTheDirector) {
    // Another test in the same process may have left a Director, and then the check below would
    // say nothing about logging.
    purgeAnyDirector();
    LogCapture capture;
    kite::log("before any Director %d", 1);
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(capture.logLines(), std::vector<std::string>{"before any Director 1"});
}

TEST(DirectorLifecycle, InitMakesTheServicesWithoutGraphics) {
    purgeAnyDirector();
    Director* director = Director::getInstance();
    EXPECT_NE(director->getScheduler(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
    EXPECT_NE(director->getConsole(), nullptr);
    ASSERT_NE(director->getEventDispatcher(), nullptr);
    // The GL view enables the dispatcher; there is none yet.
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    // The renderer and the texture cache exist but touch GL only once a view arrives.
    EXPECT_NE(director->getRenderer(), nullptr);
    EXPECT_NE(director->getTextureCache(), nullptr);
    // Without a view there is no design size yet, so both sizes are zero and the three matrix
    // stacks hold the identity.
    EXPECT_EQ(director->getWinSize(), Size::ZERO);
    EXPECT_EQ(director->getVisibleSize(), Size::ZERO);
    for (auto type : {MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION, MatrixStackType::TEXTURE})
        EXPECT_TRUE(director->getMatrix(type).isIdentity());
    // This test made the Director through getInstance() without a stepper, so it removes it
    // itself.
    purgeAnyDirector();
}

TEST(DirectorLifecycle, ConsoleKeepsLogLinesOnlyWhenForwarding) {
    FrameStepper stepper;
    Console* console = stepper.director()->getConsole();
    LogCapture capture;
    // Logged before forwarding is switched on: the capture sees it, the console does not keep it.
    // Kept lines get a line feed that captured ones lack, hence "kept 2\n" against "kept 2".
    kite::log("dropped");
    console->setSendDebugStrings(true);
    kite::log("kept %d", 2);
    EXPECT_EQ(console->getDebugStrings(), std::vector<std::string>{"kept 2\n"});

    stepper.purge();
    // The console went with the Director, so this line must neither reach it nor create a new
    // Director; the capture still receives it.
    kite::log("after the purge");
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(capture.logLines(), (std::vector<std::string>{"dropped", "kept 2", "after the purge"}));
}

TEST(DirectorLifecycle, ConsoleKeepsEveryLineLoggedFromOtherThreads) {
    constexpr int kThreads = 4, kLines = 100;
    FrameStepper stepper;
    Console* console = stepper.director()->getConsole();
    console->setSendDebugStrings(true);
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Thread and line numbers make each text unique, so a set of 4 * 100 = 400 entries
            // means that none was lost or garbled. Were texts repeated, the set would hide losses.
            for (int i = 0; i < kLines; ++i) kite::log("thread %d line %d", t, i);
        });
    // All writers are joined before the kept lines are read.
    for (auto& thread : threads) thread.join();
    capture.stop();

    std::set<std::string> kept;
    for (const std::string& line : console->getDebugStrings()) kept.insert(line);
    EXPECT_EQ(kept.size(), size_t(kThreads * kLines));
    EXPECT_EQ(kept.count("thread 3 line 99\n"), 1u);
}

TEST(DirectorLifecycle, PurgeDestroysTheSingletonsAndStopsTheServices) {
    FrameStepper stepper;
    Director* director = stepper.director();
    Configuration::getInstance()->setValue("probe.key", Value(1));
    FileUtils::getInstance()->addSearchPath("/probe/path/");
    Scheduler* scheduler = director->getScheduler();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    // The Director drops its references in the purge; these keep both objects alive so that their
    // state can be checked afterwards.
    scheduler->retain();
    dispatcher->retain();
    int updates = 0;
    scheduler->schedulePerFrame([&updates](float) { ++updates; }, &updates, 0, false);

    stepper.purge();
    EXPECT_FALSE(Director::hasInstance());
    // Driving the scheduler by hand shows that the purge removed the callback rather than merely
    // ending the ticks.
    scheduler->update(1.0f);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(dispatcher->isEnabled());
    // getInstance() builds a new Configuration after the purge, so the probe value is gone. The
    // same goes for the search path below.
    EXPECT_TRUE(Configuration::getInstance()->getValue("probe.key").isNull());
    for (const std::string& path : FileUtils::getInstance()->getSearchPaths())
        EXPECT_NE(path, "/probe/path/");
    scheduler->release();
    dispatcher->release();
    // The check above created this instance again, so it is removed for the tests that follow.
    Configuration::destroyInstance();
}

TEST(DirectorLifecycle, GetInstanceAfterThePurgeBuildsAFreshDirector) {
    {
        FrameStepper stepper;
        stepper.director()->startAnimation();
        stepper.steps(3);
        // Three ticks count as two frames because the first tick after startAnimation() just
        // starts the clock. The new Director below counts from zero, so nothing carries over.
        EXPECT_EQ(stepper.director()->getTotalFrames(), 2u);
    }
    FrameStepper stepper;
    EXPECT_EQ(stepper.director()->getTotalFrames(), 0u);
}

// A null key means that no setting is made and the defaults are expected.
struct ConfigCase {
    const char* name;
    const char* key;
    Value value;
    double interval;
    Projection projection;
    bool displayStats;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectorConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(DirectorConfigTest, InitReadsTheSettings) {
    const ConfigCase& c = GetParam();
    purgeAnyDirector();
    // Has to come after the purge, which discards the Configuration, and before the stepper
    // creates the Director that reads it.
    if (c.key) Configuration::getInstance()->setValue(c.key, c.value);
    FrameStepper stepper;
    Director* director = stepper.director();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), c.interval);
    EXPECT_EQ(director->getProjection(), c.projection);
    EXPECT_EQ(director->isDisplayStats(), c.displayStats);
}

// The frame rate becomes an interval, so 30 gives 1/30 s. Projection names are matched with their
// case: "2D" is not "2d" and falls back to the default THREE_D.
const ConfigCase kConfigCases[] = {
    {"Defaults", nullptr, Value(), 1.0 / 60, Projection::THREE_D, false},
    {"Fps30", "kite.fps", Value(30), 1.0 / 30, Projection::THREE_D, false},
    {"Projection2d", "kite.gl.projection", Value("2d"), 1.0 / 60, Projection::TWO_D, false},
    {"ProjectionCustom", "kite.gl.projection", Value("custom"), 1.0 / 60, Projection::CUSTOM, false},
    {"UpperCaseProjectionIsNotRecognised", "kite.gl.projection", Value("2D"), 1.0 / 60, Projection::THREE_D,
     false},
    {"DisplayFps", "kite.display_fps", Value(true), 1.0 / 60, Projection::THREE_D, true},
};

INSTANTIATE_TEST_SUITE_P(Director, DirectorConfigTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
