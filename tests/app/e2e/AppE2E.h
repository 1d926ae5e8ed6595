#pragma once

#include "platform/DeviceProfile.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ScriptingCore;

namespace kite {
namespace test {
class FrameStepper;
class GLTestContext;
} // namespace test
} // namespace kite

namespace kite::app {
class AppDelegate;
}

namespace kite::app::e2e {

// The sample hall the build makes: <dir>/bundle/ and <dir>/packs/*.zip.
std::string hallSampleDir();

// One headless run of the app after another on one data root (made fresh, removed at the end):
// the sample bundle, a device profile, every native log line and script log line collected, the
// Director stepped frame by frame on a headless GL view. Main thread only.
class AppE2E {
public:
    // What a run does at start and at the shell's background and foreground events. The default
    // is the app's own: its engine delegate and its shell's life-cycle calls.
    struct Shell {
        // The script host's registrations for startScriptHost (the app's 21 by default).
        std::function<void(ScriptingCore*)> registerScripts;
        std::function<bool(AppE2E&)> launch;
        std::function<void(AppE2E&)> enterBackground;
        std::function<void(AppE2E&)> enterForeground;
    };
    static Shell defaultShell();
    static void setShell(Shell shell);

    AppE2E();
    // Ends a run still going, removes the data root.
    ~AppE2E();
    AppE2E(const AppE2E&) = delete;
    AppE2E& operator=(const AppE2E&) = delete;

    const std::string& dataRoot() const { return _dataRoot; }
    // The data root's caches folder ("Library/Caches/").
    std::string cachesDir() const;
    // The profile the next launch uses.
    platform::DeviceProfile& profile() { return _profile; }

    // Starts a run: folders, profile, log collection, the shell's launch. False when the launch
    // could not start the launcher (the log says why).
    bool launch();
    // The same with another start-up in place of the shell's.
    bool launchWith(const std::function<bool(AppE2E&)>& start);
    // Ends the run: the Director, the script world, the app's records and stores; the data root
    // stays for the next launch.
    void shutdown();
    bool running() const { return _running; }

    // Steps frames until the collected log holds the text (native and script lines) or the
    // deadline passes; true when it holds.
    bool runUntil(const std::string& text, double seconds = 20.0);
    // Steps frames for the given time of the app's clock and wall clock alike.
    void runFor(double seconds);
    void enterBackground();
    void enterForeground();

    // Everything logged by the current (or last) launch: native lines as "kite: <text>", script lines as
    // they were written.
    std::string log() const;
    std::string nativeLog() const;
    std::string scriptLog() const { return readScriptLog(); }
    bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }
    size_t countLogged(const std::string& text) const;

    // Script evaluation in the running world, for checks; the result as text ("" on failure).
    std::string evaluate(const std::string& code);

    // The app's own start-up: its engine delegate on the run's view (the default).
    static bool launchWithDelegate(AppE2E& run);
    // The Director on the run's headless view: design height 640 at the screen's aspect, 30 frames
    // a second. False when the view cannot be made.
    bool setUpView();
    // The script host with the engine's registrations, its log going to this run's log. Null when
    // no script world could be made.
    ScriptingCore* startScriptHost();

    test::FrameStepper& stepper() { return *_stepper; }
    // The headless view's context, for reading pixels back.
    test::GLTestContext& context() { return *_context; }

private:
    static void collectNativeLog(void* self, const char* text);
    std::string readScriptLog() const;

    std::string _dataRoot;
    std::string _scriptLogPath;
    platform::DeviceProfile _profile;
    bool _running = false;
    std::unique_ptr<test::GLTestContext> _context;
    std::unique_ptr<test::FrameStepper> _stepper;
    std::unique_ptr<AppDelegate> _delegate;
    mutable std::mutex _lock;
    std::string _nativeLog;
    std::vector<std::string> _savedSearchPaths;
    std::string _savedDataRoot;
    std::string _savedBundleRoot;
};

} // namespace kite::app::e2e
