/*
 * Runs the game-hall app from start to exit code. runApp settles the bundle, packs and data
 * folders, installs the device profile, the version service provider and the signal handlers, then
 * hands a RunnerApp to the frame loop. RunnerApp adds its own work after each drawn frame: pending
 * script restarts, the stats line and the check of the stop flag that the signal handler sets.
 * Teardown follows a fixed order, engine first, then app services, the provider, the embedded
 * service and the old signal handlers.
 */
#include "AppRun.h"

#include "FrameCapture.h"
#include "InstallKillPoint.h"
#include "RunOptions.h"
#include "RunStats.h"

#include "app/AppServices.h"
#include "app/ServerAddress.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/AppShell.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FrameDriver.h"
#include "platform/DeviceProfile.h"

#if __has_include("app/embedded/EmbeddedVersionService.h")
#include "app/embedded/EmbeddedVersionService.h"
#define KITE_APP_HAS_EMBEDDED_SERVICE 1
#endif

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace kite::cli {

namespace {

// The folder of the running kite binary's build tree: <build>/tools/kite/kite gives <build>/.
std::filesystem::path buildTreeOfBinary() {
    char path[PATH_MAX];
    // readlink does not end the text with a zero byte, so one byte of the buffer is kept back for
    // it.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return {};
    path[length] = '\0';
    // The three steps drop the file name, then "kite", then "tools": /b/tools/kite/kite becomes
    // /b. If the link could not be read, the path is empty and the default bundle is a relative
    // path.
    return std::filesystem::path(path).parent_path().parent_path().parent_path();
}

std::string defaultBundle() {
    return (buildTreeOfBinary() / "samples" / "hall" / "bundle").string();
}

// Set by SIGINT and SIGTERM: the run ends after the frame under way.
std::atomic<bool> s_stopAsked{false};

// Runs in signal context, so it does no more than set the flag; the after-draw listener does the
// actual stopping.
void askToStop(int) {
    s_stopAsked = true;
}

// The app with the runner's additions: the frame to keep for the screenshot, the script host's
// restarts between frames, and the stats line every statsEvery seconds (0: never).
class RunnerApp : public app::AppDelegate {
public:
    RunnerApp(unsigned captureFrame, int statsEvery) : _capture(captureFrame), _statsEvery(statsEvery) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        _capture.listen(director);
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        ScriptingCore* host = ScriptingCore::getInstance();
        // The listener keeps raw pointers to this object and the script host, so both must outlive
        // the last drawn frame. The stop check comes last, so a restart that is pending in the
        // final frame still runs.
        director->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this, host](EventCustom*) {
                host->runPendingRestart();
                logStatsWhenDue();
                if (s_stopAsked) FrameDriver::getInstance()->stopMainLoop();
            });
        return true;
    }

    const FrameCapture& capture() const { return _capture; }

private:
    using Clock = std::chrono::steady_clock;

    void logStatsWhenDue() {
        if (_statsEvery <= 0) return;
        const Clock::time_point now = Clock::now();
        // An unset due time means nothing was logged yet, so the first frame logs at once. The
        // next time counts from now, not from the missed one: with 5 seconds, a line delayed from
        // 5 to 7 makes the next due at 12.
        if (_statsDue != Clock::time_point() && now < _statsDue) return;
        _statsDue = now + std::chrono::seconds(_statsEvery);
        kite::log("%s", processStatsLine().c_str());
    }

    FrameCapture _capture;
    int _statsEvery;
    Clock::time_point _statsDue;
};

#ifdef KITE_APP_HAS_EMBEDDED_SERVICE
// Started the first time the app has no version service address, stopped at the end of the run.
std::unique_ptr<app::EmbeddedVersionService> s_embeddedService;

std::string startEmbeddedService(const std::string& packs) {
    if (!s_embeddedService) s_embeddedService = std::make_unique<app::EmbeddedVersionService>();
    // A running service is reused, so repeated calls give one address. After a failed start the
    // object stays and the next call tries again.
    if (s_embeddedService->running()) return s_embeddedService->baseUrl();
    std::string error;
    const std::string address = s_embeddedService->start(packs, &error);
    if (address.empty())
        kite::log("app: the embedded version service did not start: %s", error.c_str());
    else
        kite::log("app: embedded version service at %s", address.c_str());
    return address;
}

void stopEmbeddedService() {
    if (s_embeddedService) s_embeddedService->stop();
    // Dropping the object lets a later run in the same process begin with a new service.
    s_embeddedService.reset();
}
#else
std::string startEmbeddedService(const std::string&) {
    kite::log("app: no version service address, and this build has no embedded service");
    return "";
}
void stopEmbeddedService() {}
#endif

} // namespace

int runApp(const RunOptions& options) {
    const std::string bundle = platform::withSlash(
        platform::absolutePath(options.bundle.empty() ? defaultBundle() : options.bundle));
    // Checked before any data folder is made, so a mistyped bundle path leaves nothing behind.
    if (!std::filesystem::is_directory(bundle)) {
        std::fprintf(stderr, "kite: no app bundle at %s (give one with --bundle)\n", bundle.c_str());
        return 2;
    }
    // The bundle path ends in a slash, so the first parent_path only removes that:
    // /b/samples/hall/bundle/ gives /b/samples/hall/bundle, then /b/samples/hall, and the packs
    // are looked for in /b/samples/hall/packs.
    const std::string packs =
        options.packs.empty() ? (std::filesystem::path(bundle).parent_path().parent_path() / "packs").string()
                              : platform::absolutePath(options.packs);
    platform::setFolders(
        options.dataRoot.empty() ? "" : platform::withSlash(platform::absolutePath(options.dataRoot)),
        bundle);
    if (!platform::ensureFolders()) {
        std::fprintf(stderr, "kite: cannot make the data folders under %s\n",
                     platform::folders().dataRoot.c_str());
        return 1;
    }
    // Copied because the options are const and the answer default below has to be filled in.
    RunOptions run = options;
    // Who taps the launcher's notices when the profile does not say: the runner headless, the
    // user in a window.
    if (run.profile.autoAnswer.empty()) run.profile.autoAnswer = run.windowed ? "none" : "ok";
    platform::setDeviceProfile(run.profile);
    script::configureScriptLogSink("stderr");
    // The service starts only when the app asks for an address. The packs path is captured by
    // value, so the provider does not depend on this function's local.
    app::setServerAddressProvider([packs]() { return startEmbeddedService(packs); });
    kite::log("app: bundle %s, data %s", bundle.c_str(), platform::folders().dataRoot.c_str());

    armInstallKillPoint();

    // Cleared before the handlers go in: the flag may be left over from an earlier run, and
    // clearing it later could lose a signal that has just arrived.
    s_stopAsked = false;
    struct sigaction stop {};
    stop.sa_handler = &askToStop;
    sigemptyset(&stop.sa_mask);
    struct sigaction previousInt {
    }, previousTerm{};
    sigaction(SIGINT, &stop, &previousInt);
    sigaction(SIGTERM, &stop, &previousTerm);

    int status = 0;
    {
        // Frames are counted from 1, so passing the frame count keeps the last one; 0 keeps none
        // when no screenshot is wanted.
        RunnerApp application(run.screenshot.empty() ? 0u : static_cast<unsigned>(run.frames),
                              run.statsEvery);
        if (!run.openUrl.empty()) app::shell::openUrl(run.openUrl);
        status = runApplicationFrames(application, application.capture(), run, "app");
        // A failed launch takes precedence over whatever status the frame loop returned.
        if (application.launchStatus() != 0) status = application.launchStatus();
        // Must happen inside this block, while the application that the after-draw listener points
        // to still exists.
        shutDownEngine();
        app::releaseAppServices();
    }
    // Removed before the service is stopped, so that no late request for an address can start it
    // again.
    app::setServerAddressProvider(nullptr);
    stopEmbeddedService();
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    return status;
}

} // namespace kite::cli
