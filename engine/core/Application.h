#pragma once

#include "platform/ApplicationProtocol.h"

#include <string>

namespace kite {

// How Application::run starts the app.
struct ApplicationRunOptions {
    // Frame-driver ticks to run before run returns; 0 runs until the driver stops (the
    // Director was purged, the window was closed, or stopMainLoop was called).
    int frames = 0;
    // Show the view in a window of the X display; run fails when none can be opened.
    bool windowed = false;
    std::string windowTitle = "kite";
};

// The platform half of the application object; the app's subclass implements the three
// life-cycle operations. Exactly one exists: its constructor makes it the global instance.
class Application : public ApplicationProtocol {
public:
    Application();
    // Clears the global instance.
    ~Application() override;

    // The global application, or null.
    static Application* getInstance();

    // Makes the platform view and GL view of the device profile's screen and hands them to the
    // Director (unless it already has a GL view), calls applicationDidFinishLaunching and, when
    // that returns true, starts the frame driver and runs it on this thread. Returns 0 (also
    // when the launch returns false), or 1 when no view could be made.
    int run();
    int run(const ApplicationRunOptions& options);

    // Reprograms the frame driver: interval = int(seconds x 60), at least 1.
    void setAnimationInterval(double interval) override;
    // The first preferred language of the device profile, by its language component.
    LanguageType getCurrentLanguage() override;
    // The language component of the first preferred language, at most two letters, in a
    // static buffer that the next call overwrites.
    const char* getCurrentLanguageCode() override;
    // OS_IPAD for the pad idiom, else OS_IPHONE.
    Platform getTargetPlatform() override;
    // After a rotation, with the view's new size; does nothing.
    virtual void applicationScreenSizeChanged(int width, int height);

    // What the device profile answers, for callers that have no application object.
    static LanguageType profileLanguage();
    static Platform profilePlatform();
};

// The language code of a language component ("zh" gives CHINESE); ENGLISH for any other.
LanguageType languageTypeOf(const std::string& language);

} // namespace kite
