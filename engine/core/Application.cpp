/*
 * Starts the app and answers questions about language and platform from the device profile. A run
 * makes sure the Director has a GL view, lets the app launch, then hands the thread to the frame
 * driver until that returns. The language queries share one helper that reads the first preferred
 * language on every call, so a changed profile shows up in the next answer.
 */
#include "core/Application.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/FrameDriver.h"
#include "core/GLView.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformView.h"

#include <cstring>

namespace kite {

namespace {

Application* s_sharedApplication = nullptr;

const std::string& currentLanguage() {
    // Static so that the returned reference stays valid after the call; the next call overwrites
    // the text.
    static std::string language;
    const auto& languages = platform::deviceProfile().preferredLanguages;
    // An empty list names no language: English, as for an unknown one.
    language = languages.empty() ? std::string("en") : platform::languageOfLocale(languages.front());
    return language;
}

// The device profile's screen as a platform view, windowed or headless; null when none.
PlatformView* createDeviceView(const ApplicationRunOptions& options) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    // The profile's size is divided by the scale to get the frame: 640 by 960 at scale 2 gives 320
    // by 480.
    const float scale = profile.contentScale;
    const Rect frame(0.0f, 0.0f, static_cast<float>(profile.screenWidth) / scale,
                     static_cast<float>(profile.screenHeight) / scale);
    return options.windowed ? PlatformView::createWindowed(frame, scale, options.windowTitle)
                            : PlatformView::create(frame, scale);
}

} // namespace

Application::Application() {
    s_sharedApplication = this;
}

Application::~Application() {
    // Clears the pointer without checking whose it is, which relies on there being a single
    // application.
    s_sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return s_sharedApplication;
}

int Application::run() {
    return run(ApplicationRunOptions());
}

int Application::run(const ApplicationRunOptions& options) {
    Director* director = Director::getInstance();
    // With a view already set, options.windowed and options.windowTitle have no effect.
    if (!director->getOpenGLView()) {
        PlatformView* view = createDeviceView(options);
        GLView* glView = view ? GLView::createWithPlatformView(view) : nullptr;
        if (!glView) {
            log("Application: no %s GL view could be made", options.windowed ? "windowed" : "headless");
            return 1;
        }
        glView->setKeyboardSimulated(true);
        director->setOpenGLView(glView);
    }
    // The app sees its GL view during launch because the view is set first. After a false result
    // the driver is never started, and the view stays with the Director.
    if (!applicationDidFinishLaunching()) return 0;
    FrameDriver* driver = FrameDriver::getInstance();
    driver->startMainLoop();
    driver->run(options.frames);
    return 0;
}

void Application::setAnimationInterval(double interval) {
    FrameDriver::getInstance()->setAnimationInterval(interval);
}

LanguageType languageTypeOf(const std::string& language) {
    // The order must match LanguageType, since the index is cast to it: "fr" is found at 2 and
    // becomes the enumerator with value 2. Inserting a code in the middle would shift all later
    // ones.
    static const char* const kCodes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru",
                                         "ko", "ja", "hu", "pt", "ar", "nb", "pl"};
    for (size_t i = 0; i < sizeof(kCodes) / sizeof(kCodes[0]); ++i) {
        if (language == kCodes[i]) return static_cast<LanguageType>(i);
    }
    return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage() {
    return profileLanguage();
}

LanguageType Application::profileLanguage() {
    return languageTypeOf(currentLanguage());
}

const char* Application::getCurrentLanguageCode() {
    static char code[3] = {};
    const std::string& language = currentLanguage();
    // Leaves the third byte for the terminator: "fil" becomes "fi", and an empty component gives
    // an empty string.
    const size_t length = language.size() < 2 ? language.size() : 2;
    std::memcpy(code, language.data(), length);
    code[length] = '\0';
    return code;
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
    return profilePlatform();
}

ApplicationProtocol::Platform Application::profilePlatform() {
    return platform::deviceProfile().idiom == platform::DeviceIdiom::PAD ? Platform::OS_IPAD
                                                                         : Platform::OS_IPHONE;
}

void Application::applicationScreenSizeChanged(int width, int height) {
    (void)width;
    (void)height;
}

} // namespace kite
