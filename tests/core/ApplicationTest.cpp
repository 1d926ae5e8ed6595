/*
 * Checks how Application reads language and platform from the device profile, programs the frame
 * driver, and goes through launch and main loop. The fixture writes a 64 by 32 profile before each
 * test, so a view made by run takes that size, and it resets the driver and the profile afterwards
 * because both are global. The run tests place a FrameStepper beside the application and look
 * through its director at the GL view and the frame count. The windowed test swaps DISPLAY to
 * force two ways of failing to open a window.
 */
#include "core/Application.h"

#include "core/Director.h"
#include "core/FrameDriver.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformView.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kite {
namespace {

using platform::DeviceProfile;

class TestApplication : public Application {
public:
    // Counts the call before looking at launchResult, so a refused launch still shows up as one
    // launch. The director gets a scene only when the launch succeeds.
    bool applicationDidFinishLaunching() override {
        ++launches;
        if (launchResult) Director::getInstance()->runWithScene(Scene::create());
        return launchResult;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launchResult = true;
    int launches = 0;
};

// A small device, so that views are quick to make; the profile is put back afterwards.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceProfile profile;
        profile.screenWidth = 64;
        profile.screenHeight = 32;
        platform::setDeviceProfile(profile);
    }
    void TearDown() override {
        // The driver is global and is left running by the tests that set an interval or run
        // frames, so without this it would carry on into the next test.
        FrameDriver::destroy();
        platform::resetDeviceProfile();
    }

    // Replaces the languages alone and keeps the rest of the current profile, so the small screen
    // from SetUp stays in force.
    void setLanguages(std::vector<std::string> languages) {
        DeviceProfile profile = platform::deviceProfile();
        profile.preferredLanguages = std::move(languages);
        platform::setDeviceProfile(profile);
    }
};

TEST_F(ApplicationTest, TheApplicationIsTheGlobalInstanceWhileItLives) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, LanguageComesFromTheFirstPreferredLanguage) {
    // The code and the type can differ: sv_SE keeps its own code sv while its type falls back to
    // ENGLISH. C names no language and gives en for both.
    const struct {
        const char* preferred;
        LanguageType type;
        const char* code;
    } kCases[] = {
        {"zh-Hans_CN", LanguageType::CHINESE, "zh"}, {"zh_CN.UTF-8", LanguageType::CHINESE, "zh"},
        {"zh-Hant", LanguageType::CHINESE, "zh"},    {"en_GB", LanguageType::ENGLISH, "en"},
        {"fr", LanguageType::FRENCH, "fr"},          {"it_IT", LanguageType::ITALIAN, "it"},
        {"de", LanguageType::GERMAN, "de"},          {"es-MX", LanguageType::SPANISH, "es"},
        {"nl", LanguageType::DUTCH, "nl"},           {"ru", LanguageType::RUSSIAN, "ru"},
        {"ko", LanguageType::KOREAN, "ko"},          {"ja_JP", LanguageType::JAPANESE, "ja"},
        {"hu", LanguageType::HUNGARIAN, "hu"},       {"pt-BR", LanguageType::PORTUGUESE, "pt"},
        {"ar", LanguageType::ARABIC, "ar"},          {"nb_NO", LanguageType::NORWEGIAN, "nb"},
        {"pl", LanguageType::POLISH, "pl"},          {"sv_SE", LanguageType::ENGLISH, "sv"},
        {"C", LanguageType::ENGLISH, "en"},
    };
    TestApplication app;
    for (const auto& c : kCases) {
        // The second entry shows that only the first one counts: de must give GERMAN, not FRENCH.
        setLanguages({c.preferred, "fr"});
        EXPECT_EQ(app.getCurrentLanguage(), c.type) << c.preferred;
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.preferred;
    }
    // Pins the numbers at both ends of the list, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(LanguageType::CHINESE), 1);
    EXPECT_EQ(static_cast<int>(LanguageType::POLISH), 14);
}

TEST_F(ApplicationTest, LanguageCodeHasAtMostTwoLettersAndAnEmptyListIsEnglish) {
    TestApplication app;
    // Three letters are cut to the first two, so haw becomes ha. That code has no type of its own,
    // which leaves ENGLISH.
    setLanguages({"haw_US"});
    EXPECT_STREQ(app.getCurrentLanguageCode(), "ha");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::ENGLISH);
    setLanguages({});
    EXPECT_STREQ(app.getCurrentLanguageCode(), "en");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::ENGLISH);
}

TEST_F(ApplicationTest, PlatformCodeFollowsTheIdiom) {
    TestApplication app;
    DeviceProfile profile = platform::deviceProfile();
    profile.idiom = platform::DeviceIdiom::PHONE;
    platform::setDeviceProfile(profile);
    EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 4);
    profile.idiom = platform::DeviceIdiom::PAD;
    // The same application object must answer differently after the profile changes, so the
    // platform may not be fixed at construction.
    platform::setDeviceProfile(profile);
    EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 5);
}

TEST_F(ApplicationTest, SetAnimationIntervalProgramsTheFrameDriver) {
    TestApplication app;
    // An interval of 2 for 1/30 s means the driver counts in units of 1/60 s: 1/30 divided by 1/60
    // is 2.
    app.setAnimationInterval(1.0 / 30.0);
    EXPECT_EQ(FrameDriver::getInstance()->getInterval(), 2);
    EXPECT_TRUE(FrameDriver::getInstance()->isRunning());
}

TEST_F(ApplicationTest, RunHandsTheProfileScreenToTheDirectorAndDrivesFrames) {
    TestApplication app;
    test::FrameStepper stepper;
    stepper.director()->setFrameClock(FrameClock());
    ApplicationRunOptions options;
    options.frames = 3;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.launches, 1);

    GLView* glView = stepper.director()->getOpenGLView();
    ASSERT_NE(glView, nullptr);
    EXPECT_EQ(glView->getFrameSize(), Size(64, 32));
    ASSERT_NE(glView->getPlatformView(), nullptr);
    // SetUp sets no scale, so 2.0 comes from the defaults and not from this test.
    EXPECT_EQ(glView->getPlatformView()->getContentScaleFactor(), 2.0f);
    EXPECT_FALSE(glView->getPlatformView()->isWindowed());
    // Three ticks; the first after the start has no time step.
    EXPECT_EQ(stepper.director()->getTotalFrames(), 2u);
    EXPECT_TRUE(FrameDriver::getInstance()->isRunning());
}

TEST_F(ApplicationTest, RunKeepsAGLViewTheDirectorAlreadyHas) {
    TestApplication app;
    test::FrameStepper stepper;
    // This view is 16 by 8, unlike the profile's 64 by 32 screen. Run must leave this very object
    // in place, which the pointer comparison at the end checks.
    GLView* glView = GLView::createWithRect("test", Rect(0, 0, 16, 8));
    ASSERT_NE(glView, nullptr);
    stepper.director()->setOpenGLView(glView);
    ApplicationRunOptions options;
    options.frames = 1;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(stepper.director()->getOpenGLView(), glView);
}

TEST_F(ApplicationTest, RunWithAFailedLaunchStartsNoMainLoopAndReturnsZero) {
    TestApplication app;
    app.launchResult = false;
    test::FrameStepper stepper;
    // A refused launch is not reported as an error: run returns 0, yet the driver stays stopped
    // and no frame is counted.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_FALSE(FrameDriver::getInstance()->isRunning());
    EXPECT_EQ(stepper.director()->getTotalFrames(), 0u);
}

// Sets DISPLAY for one test and puts the old value back.
class ScopedDisplay {
public:
    // Copies the old value before changing anything, because setenv and unsetenv may invalidate
    // the pointer that getenv returned. A null value removes the variable for the length of the
    // test.
    explicit ScopedDisplay(const char* value) {
        if (const char* old = std::getenv("DISPLAY")) _old = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~ScopedDisplay() {
        if (_old)
            setenv("DISPLAY", _old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    // Empty means DISPLAY was not set at all, which the destructor must tell apart from a variable
    // set to an empty string.
    std::optional<std::string> _old;
};

TEST_F(ApplicationTest, WindowedRunWithoutADisplayFailsCleanly) {
    const struct {
        const char* display;
        const char* reason;
    } kCases[] = {
        {nullptr, "no display: DISPLAY is not set"},
        {":4242", "cannot open the display ':4242'"},
    };
    for (const auto& c : kCases) {
        // Declared first so that it is destroyed last: DISPLAY changes back only after the
        // capture, the stepper and the application are gone.
        ScopedDisplay display(c.display);
        TestApplication app;
        test::FrameStepper stepper;
        ApplicationRunOptions options;
        options.windowed = true;
        options.frames = 1;
        test::LogCapture capture;
        EXPECT_EQ(app.run(options), 1);
        const std::string& output = capture.stop();
        EXPECT_NE(output.find(std::string("PlatformView: cannot open a window: ") + c.reason),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("Application: no windowed GL view could be made"), std::string::npos) << output;
        // The window is tried before the launch callback, so a failure leaves the launch count at
        // 0 and the director without a view.
        EXPECT_EQ(app.launches, 0);
        EXPECT_EQ(stepper.director()->getOpenGLView(), nullptr);
    }
}

} // namespace
} // namespace kite
