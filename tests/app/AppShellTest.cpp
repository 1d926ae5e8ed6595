/*
 * Checks the app shell: the design size, the table of script registrations, a whole launch from a
 * bundle written to disk, URLs handed to the app, and the moves to background and foreground. The
 * launch tests make a GL context, a stepped Director and its view before the delegate, since the
 * design size follows from the view. The lifecycle tests skip the launch and set by hand the
 * Global state through which the shell reaches the scripts. Results are read from Global, the
 * Director, the captured log and script variables.
 */
#include "AppScriptFixture.h"

#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/GameLogic.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/AppRegistrations.h"
#include "app/shell/AppShell.h"
#include "bindings/manual/JavaScriptObjCBridge.h"
#include "bindings/manual/ManualRegistration.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "platform/EngineHooks.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/HeadlessScene.h"

#include <set>

namespace kite::apptest {
namespace {

using app::AppDelegate;
using app::Global;

// The width is 640 times the view's aspect, made whole: 1024 x 768 gives 640 * 1024 / 768 = 853.3,
// so 853, and 1334 x 750 gives 1138.35, so 1138. A view 640 high keeps its width.
TEST(AppShellDesignTest, DesignSizeIs640HighAtTheViewsAspect) {
    const struct {
        float width, height, designWidth;
    } cases[] = {{1024, 768, 853}, {2048, 1536, 853}, {1136, 640, 1136}, {1334, 750, 1138}, {960, 640, 960}};
    for (const auto& c : cases) {
        const Size design = AppDelegate::designSizeFor(Size(c.width, c.height));
        EXPECT_EQ(design.width, c.designWidth) << c.width << "x" << c.height;
        EXPECT_EQ(design.height, 640.0f);
    }
}

TEST(AppShellDesignTest, TheRegistrationsSitInTheirSlots) {
    const auto& slots = app::kAppRegistrations;
    EXPECT_EQ(slots[0], &register_all_kite);
    EXPECT_EQ(slots[2], &register_all_kite_manual);
    EXPECT_EQ(slots[18], &register_all_kite_custom);
    EXPECT_EQ(slots[20], &register_all_javascript_objc_bridge);
    // A registration entered twice would shrink the set below 21, and an empty slot would show as
    // nullptr.
    const std::set<ScriptingCore::RegisterCallback> distinct(std::begin(slots), std::end(slots));
    EXPECT_EQ(distinct.size(), 21u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

const char* const kBootScript = "var bootRan = true;\n";
// Notes at load time whether GameJSB was already bound, then passes the server addresses and
// "1.0|2" through doSomeString when getConfigData is called.
const char* const kConfigScript = R"JS(
var configSawGameJSB = typeof cc.GameJSB;
var sGameConfig = {
  getConfigData: function () {
    cc.GameJSB.sharedGJSB().doSomeString(1, "http://server/", "1.0|2", "http://res/", "hall", "http://login/");
  }
};
)JS";

// A launch of the app delegate on a 1024 x 768 view, from a bundle of its own.
class AppLaunchFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeInfoPlist(
            {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "7"}, {"app_agent", "kite"}});
        writeFile(bundle() + "script/jsb_boot.js", kBootScript);
        writeFile(bundle() + "src/GameConfig.js", kConfigScript);
    }
};

TEST_F(AppLaunchFixture, LaunchRunsTheStepsInOrder) {
    test::GLTestContext context(1024, 768);
    ASSERT_TRUE(context.isReady());
    test::FrameStepper stepper;
    stepper.director()->setOpenGLView(GLView::createWithPlatformView(context.view()));
    // The Director now exists and its console has taken the log sink, so the test takes it back
    // before the launch writes.
    captureLog();
    {
        AppDelegate delegate;
        const bool launched = delegate.applicationDidFinishLaunching();
        // No launcher layer ends the run with status 1.
        EXPECT_EQ(delegate.launchStatus(), launched ? 0 : 1);

        Director* director = stepper.director();
        const Size design = director->getOpenGLView()->getDesignResolutionSize();
        EXPECT_EQ(design.width, 853.0f);
        EXPECT_EQ(design.height, 640.0f);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);

        const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
        ASSERT_GE(paths.size(), 3u);
        EXPECT_EQ(paths[0], app::getUpdatePath());
        EXPECT_EQ(paths[1], app::getResPath());

        Global* global = Global::getInstance();
        ASSERT_NE(global->mGameLogic, nullptr);
        EXPECT_EQ(GameJSB::service(), global->mGameLogic);
        EXPECT_EQ(global->mAgent, "kite");
        EXPECT_EQ(global->mServerUrl, "http://server/");
        // "1.2" comes from the Info.plist and the last "2" from the part after "|" in the script's
        // "1.0|2"; the 7 of CFBundleVersion has no part in it.
        EXPECT_EQ(global->mVersion, "1.2.2");

        const std::vector<std::string> order{
            "cpp start---",      "Global - initdata",        "scriptpath==" + app::getUpdatePath(),
            "mOpenUrlData=",     "---------initGameData---", "GameLogic=doSomeString=1",
            "localresVersion==2"};
        // Each line but the last is asserted present before it is compared. If the last is missing
        // its index is -1, so the comparison fails too.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            ASSERT_GE(lineIndex(order[i]), 0) << order[i];
            EXPECT_LT(lineIndex(order[i]), lineIndex(order[i + 1])) << order[i] << " before " << order[i + 1];
        }
        EXPECT_EQ(hasLine("wxpay init"), launched);
        EXPECT_EQ(evalScriptText("bootRan"), "true");
        EXPECT_EQ(evalScriptText("configSawGameJSB"), "function");
        EXPECT_EQ(evalScriptText("typeof sys.localStorage"), "object");
        EXPECT_EQ(evalScriptText("typeof XMLHttpRequest"), "function");
    }
    // The delegate's end took the installed script host with it.
    EXPECT_FALSE(ScriptingCore::hasInstance());
}

TEST_F(AppLaunchFixture, AMissingBootScriptIsLoggedAndTheLaunchGoesOn) {
    std::filesystem::remove(bundle() + "script/jsb_boot.js");
    test::GLTestContext context(1136, 640);
    ASSERT_TRUE(context.isReady());
    test::FrameStepper stepper;
    stepper.director()->setOpenGLView(GLView::createWithPlatformView(context.view()));
    captureLog();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(stepper.director()->getOpenGLView()->getDesignResolutionSize().width, 1136.0f);
    EXPECT_EQ(Global::getInstance()->mServerUrl, "http://server/");
    EXPECT_TRUE(hasLine("---------initGameData---"));
}

struct OpenUrlCase {
    const char* urlHost;
    const char* url;
    const char* stored;
};

// Only a URL whose decoded host equals the profile's replaces the stored data, with its decoded
// query, or with an empty string when it has none. User, port and fragment are left out, and a bad
// escape such as %zz stays as text. An empty profile host matches nothing here, not even a URL
// that has no host. openUrl returns true in all these cases.
TEST_F(AppFixture, OpenUrlKeepsTheQueryOfTheAppsOwnHost) {
    const OpenUrlCase cases[] = {
        {"kite.example", "kitehall://kite.example/open?room=12&name=%E4%BD%A0", "room=12&name=你"},
        {"kite.example", "kitehall://other.example/?a=1", "prev"},
        {"kite.example", "kitehall://kite.example", ""},
        {"kite.example", "kitehall://kite.example/path", ""},
        {"kite.example", "kitehall://kite%2Eexample/?x=%41%zz", "x=A%zz"},
        {"kite.example", "kitehall://user@kite.example:8080/p?q=1#frag?no", "q=1"},
        {"kite.example", "kitehall://kite.example.evil/?q=1", "prev"},
        {"kite.example", "no address at all", "prev"},
        {"", "kitehall://kite.example/?a=1", "prev"},
        {"", "file:///x?y", "prev"},
    };
    for (const OpenUrlCase& c : cases) {
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.urlHost = c.urlHost;
        platform::setDeviceProfile(profile);
        // "prev" tells a URL that was ignored from one that stored an empty query.
        Global::getInstance()->mOpenUrlData = "prev";
        EXPECT_TRUE(app::shell::openUrl(c.url));
        EXPECT_EQ(Global::getInstance()->mOpenUrlData, c.stored) << c.url << " for '" << c.urlHost << "'";
    }
}

// The app delegate, not launched, over a running scene and a script world with CppCall.
class AppLifecycleFixture : public AppScriptFixture {
protected:
    void SetUp() override {
        AppScriptFixture::SetUp();
        // Notes the value with its type, so a call with "2" reads "2:string" and one with the
        // number 2 would read "2:number".
        run("var calls = []; var CppCall = { enterForeBackground: function (s) { calls.push(s + ':' + typeof "
            "s); } };");
        Global* global = Global::getInstance();
        global->mGameLogic = new app::GameLogic();
        global->mCallJS = app::CallJS::create();
        // A reference of the fixture's own, so that clearing the autorelease pool cannot take the
        // object from Global.
        global->mCallJS->retain();
        global->mScriptRunning = true;
    }
    void TearDown() override {
        // The delegate goes while the script world and Global are still there.
        delegate.reset();
        AppScriptFixture::TearDown();
    }

    // Steps once; two equal results in a row mean that the Director draws no frames.
    unsigned framesAfterStep() {
        stepper->step();
        return stepper->director()->getTotalFrames();
    }

    // Made with the fixture object, so before SetUp, and destroyed in reverse order: the stepper
    // goes before the GL context.
    std::unique_ptr<test::GLTestContext> context = std::make_unique<test::GLTestContext>(64, 64);
    std::unique_ptr<test::FrameStepper> stepper = std::make_unique<test::FrameStepper>();
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>();
};

TEST_F(AppLifecycleFixture, BackgroundAndForegroundStopTheFramesAndTellTheScripts) {
    ASSERT_TRUE(context->isReady());
    ASSERT_NE(test::runHeadlessScene(*context, *stepper), nullptr);
    const unsigned running = framesAfterStep();
    EXPECT_GT(framesAfterStep(), running);

    app::shell::didEnterBackground();
    const unsigned stopped = framesAfterStep();
    EXPECT_EQ(framesAfterStep(), stopped);
    EXPECT_EQ(eval("calls.join()"), "2:string");

    app::shell::setBadgeNumber(3);
    app::shell::willEnterForeground();
    // The first step after the restart is not counted on to draw, so the count is compared after
    // the second.
    framesAfterStep();
    EXPECT_GT(framesAfterStep(), stopped);
    EXPECT_EQ(eval("calls.join()"), "2:string,1:string");
    EXPECT_EQ(app::shell::badgeNumber(), 0);
    EXPECT_TRUE(hasLine("applicationDidEnterBackground----"));
    EXPECT_TRUE(hasLine("applicationWillEnterForeground----"));
}

TEST_F(AppLifecycleFixture, ThePlatformViewsReportsReachTheShell) {
    ASSERT_TRUE(context->isReady());
    ASSERT_NE(test::runHeadlessScene(*context, *stepper), nullptr);
    const platform::EngineHooks& hooks = platform::engineHooks();
    ASSERT_NE(hooks.willResignActive, nullptr);
    ASSERT_NE(hooks.didBecomeActive, nullptr);
    // Losing and regaining the active state pauses and resumes the Director and clears the badge;
    // the scripts hear only the background and foreground reports that follow, as calls shows.
    hooks.willResignActive();
    EXPECT_TRUE(stepper->director()->isPaused());
    app::shell::setBadgeNumber(2);
    hooks.didBecomeActive();
    EXPECT_FALSE(stepper->director()->isPaused());
    EXPECT_EQ(app::shell::badgeNumber(), 0);
    hooks.didEnterBackground();
    hooks.willEnterForeground();
    EXPECT_EQ(eval("calls.join()"), "2:string,1:string");
    // With the delegate gone the reports do nothing to it.
    delegate.reset();
    hooks.didEnterBackground();
    EXPECT_EQ(eval("calls.join()"), "2:string,1:string");
}

// With mScriptRunning false the report is still logged but is not passed on to CppCall.
TEST_F(AppLifecycleFixture, BeforeTheScriptsRunTheyHearNothing) {
    Global::getInstance()->mScriptRunning = false;
    ASSERT_TRUE(context->isReady());
    ASSERT_NE(test::runHeadlessScene(*context, *stepper), nullptr);
    app::shell::didEnterBackground();
    app::shell::willEnterForeground();
    EXPECT_EQ(eval("calls.join()"), "");
    EXPECT_TRUE(hasLine("cpp---enterForeBackground---2"));
}

} // namespace
} // namespace kite::apptest
