/*
 * Sends command 1001 to the game logic and checks what a reload changes and what it leaves alone.
 * The command raises and stores the resource version and resets the launcher flags within the
 * call; the new launcher scene is looked for only after the stepper has moved the director on. The
 * second test checks the order of the work from the first log lines.
 */
#include "LauncherFixture.h"

#include "app/CallJS.h"
#include "base/UserDefault.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace kite::app::launchertest {
namespace {

// Code 1001 over a running launcher scene: the next resource version, then the launcher again.
class ReloadCommandTest : public QuietLauncherTest {};

TEST_F(ReloadCommandTest, TwiceRaisesTheResourceVersionByTwoAndRunsTheLauncherTwice) {
    Global* g = global();
    g->mClientVersion = "1.4";
    g->mResVersion = "6";
    g->mScriptRunning = true;
    // Both flags are set beforehand so that the checks for false in the loop's first round mean
    // something.
    logic()->mStartScript = true;
    logic()->mVersionReceived = true;
    ASSERT_NE(runLauncher(), nullptr);
    std::vector<Scene*> scenes{stepper.director()->getRunningScene()};
    for (const char* expected : {"7", "8"}) {
        logic()->doSomeString(1001, "", "", "", "", "");
        EXPECT_EQ(g->mResVersion, expected);
        // The full version is the client version and the resource version joined by a dot: "1.4"
        // and "7" give "1.4.7", then "1.4.8".
        EXPECT_EQ(g->mVersion, std::string("1.4.") + expected);
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), expected);
        EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("haslocalverinfo", false));
        // The launcher state starts again; the scripts stay running.
        EXPECT_FALSE(logic()->mStartScript);
        EXPECT_FALSE(logic()->mVersionReceived);
        EXPECT_TRUE(g->mScriptRunning);
        stepper.tick();
        stepper.step();
        Scene* running = stepper.director()->getRunningScene();
        EXPECT_NE(running, scenes.back());
        ASSERT_NE(g->mStartScene, nullptr);
        EXPECT_EQ(g->mStartScene->getParent(), running);
        scenes.push_back(running);
    }
}

TEST_F(ReloadCommandTest, TheConfigurationIsAskedForAgainBeforeTheLauncherRuns) {
    CallJS* call = CallJS::create();
    call->retain();
    global()->mCallJS = call;
    kite::test::LogCapture capture;
    logic()->doSomeString(1001, "", "", "", "", "");
    // The global's pointer is cleared before the release, so it does not outlive the object.
    global()->mCallJS = nullptr;
    call->release();
    const std::vector<std::string> lines = capture.logLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + 3),
        (std::vector<std::string>{"GameLogic=doSomeString=1001", "reload -------", "---getConfigData---"}));
    EXPECT_EQ(global()->mResVersion, "1");
}

} // namespace
} // namespace kite::app::launchertest
