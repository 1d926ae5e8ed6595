#pragma once

namespace kite {

// The language codes of getCurrentLanguage.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
};

// What an application must answer: launch, background, foreground, frame interval, language
// and platform.
class ApplicationProtocol {
public:
    // The platform codes of getTargetPlatform.
    enum class Platform {
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    ApplicationProtocol() = default;
    // Destroys the script-engine manager, then the autorelease-pool manager.
    virtual ~ApplicationProtocol();
    ApplicationProtocol(const ApplicationProtocol&) = delete;
    ApplicationProtocol& operator=(const ApplicationProtocol&) = delete;

    // The app's start-up; true lets the frame loop start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual LanguageType getCurrentLanguage() = 0;
    // Two letters and a terminating zero.
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
};

} // namespace kite
