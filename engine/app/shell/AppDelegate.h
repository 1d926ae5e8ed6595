#pragma once

#include "core/Application.h"
#include "math/Geometry.h"

namespace kite::app {

// The app's engine delegate: design resolution and frame interval, the app state, the search
// paths, the script host with the app's 21 registrations and boot scripts, the native services
// and the launcher. Main thread only; one exists at a time.
class AppDelegate : public Application {
public:
    AppDelegate();
    // Destroys the script engine manager (and the installed script engine) first.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The exit status the launch asks for: 1 when the launcher could not be made.
    int launchStatus() const { return _launchStatus; }

    // The design size for a view: 640 points high at the view's aspect ratio, the width cut to
    // a whole number.
    static Size designSizeFor(const Size& frame);

private:
    int _launchStatus = 0;
};

} // namespace kite::app
