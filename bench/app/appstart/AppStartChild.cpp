// One start-up in a fresh process, for the app start benchmark (bench/app/AppStartBench.cpp):
//   kite_bench_app_start app|floor|floor-sprite BUNDLE DATA_ROOT RESULT_FD
// "app" launches the app's delegate (registrations, boot scripts, game data, the launcher);
// "floor" starts the script host with the same 21 registrations and runs an empty script
// ("floor-sprite" adds one sprite to its empty scene). Each then draws one frame, waits for the
// GL work to finish and writes to RESULT_FD one line:
//   <monotonic ns at the end of the first frame> <ns from main to it> <ticks> <ok 0|1>
// then leave without tearing anything down (the teardown is not timed).
#include "AppStartLaunch.h"

#include "base/EventCustom.h"
#include "base/Folders.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FrameDriver.h"
#include "core/GLView.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformView.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The device profile's screen as the headless view, as Application::run makes it.
bool makeHeadlessView() {
    kite::Director* director = kite::Director::getInstance();
    if (director->getOpenGLView()) return true;
    const kite::platform::DeviceProfile& profile = kite::platform::deviceProfile();
    const float scale = profile.contentScale;
    const kite::Rect frame(0.0f, 0.0f, static_cast<float>(profile.screenWidth) / scale,
                           static_cast<float>(profile.screenHeight) / scale);
    kite::PlatformView* view = kite::PlatformView::create(frame, scale);
    kite::GLView* glView = view ? kite::GLView::createWithPlatformView(view) : nullptr;
    if (!glView) return false;
    glView->setKeyboardSimulated(true);
    director->setOpenGLView(glView);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int64_t startNs = monotonicNs();
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s app|floor|floor-sprite BUNDLE DATA_ROOT RESULT_FD\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int resultFd = std::atoi(argv[4]);
    kite::platform::setFolders(argv[3], argv[2]);
    if (!kite::platform::ensureFolders()) return 3;
    kite::platform::DeviceProfile profile = kite::platform::DeviceProfile::defaults();
    profile.autoAnswer = "ok";
    kite::platform::setDeviceProfile(profile);
    if (!makeHeadlessView()) return 4;

    kite::Director* director = kite::Director::getInstance();
    bool drawn = false;
    director->getEventDispatcher()->addCustomEventListener(kite::Director::EVENT_AFTER_DRAW,
                                                           [&drawn](kite::EventCustom*) { drawn = true; });
    bool ok = mode == "app"     ? kite::bench::launchApp()
              : mode == "floor" ? kite::bench::launchFloor(false)
                                : mode == "floor-sprite" && kite::bench::launchFloor(true);
    // Ticks until a frame is drawn: the one after the animation starts has no time step and
    // draws nothing.
    int ticks = 0;
    while (ok && !drawn && ticks < 5) {
        kite::FrameDriver::getInstance()->tick();
        ++ticks;
    }
    glFinish();
    const int64_t endNs = monotonicNs();
    ok = ok && drawn && director->getRunningScene() != nullptr;

    char line[128];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %d %d\n", static_cast<long long>(endNs),
                                     static_cast<long long>(endNs - startNs), ticks, ok ? 1 : 0);
    if (write(resultFd, line, static_cast<size_t>(length)) != length) return 5;
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
}
