#include "Demo.h"

#include "DemoScene.h"
#include "RunOptions.h"

#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FrameDriver.h"
#include "core/GLView.h"
#include "platform/linux/EGLView.h"
#include "platform/linux/PngWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kite::cli {

namespace {

// The tool's application: a design resolution 640 points high at the screen's aspect ratio,
// 60 frames a second, the given scene; while the window is hidden the animation stops.
class ToolApplication : public Application {
public:
    // Keeps the pixels of drawn frame number captureFrame (from 1; 0 keeps none).
    ToolApplication(unsigned captureFrame, SceneStarter startScene)
        : _captureFrame(captureFrame), _startScene(std::move(startScene)) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* glView = director->getOpenGLView();
        const Size& frame = glView->getFrameSize();
        glView->setDesignResolutionSize(
            static_cast<float>(static_cast<int>(frame.width / frame.height * 640.0f)), 640.0f,
            ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60.0);
        if (_captureFrame > 0) {
            // After the render and before the swap, while the frame is still in the buffer.
            director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                                   [this](EventCustom*) { capture(); });
        }
        return _startScene(director);
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

    const std::vector<uint8_t>& capturedPixels() const { return _pixels; }
    int capturedWidth() const { return _width; }
    int capturedHeight() const { return _height; }

private:
    void capture() {
        Director* director = Director::getInstance();
        // The frame count grows after this event.
        if (director->getTotalFrames() + 1 != _captureFrame) return;
        EGLView* view = director->getOpenGLView()->getEGLView();
        _width = view->getWidth();
        _height = view->getHeight();
        _pixels = view->readPixels(0, 0, _width, _height);
    }

    unsigned _captureFrame = 0;
    SceneStarter _startScene;
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
};

void shutDown() {
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        director->end();
        director->mainLoop();
    }
    FrameDriver::destroy();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

int runDemo(const RunOptions& options) {
    return runScene(
        options,
        [](Director* director) {
            // The sprite sheet is made afresh on every run, in the app's writable folder.
            Scene* scene = createDemoScene(FileUtils::getInstance()->getWritablePath() + "demo/");
            if (scene) director->runWithScene(scene);
            return scene != nullptr;
        },
        "demo");
}

int runScene(const RunOptions& options, SceneStarter startScene, const char* label) {
    platform::setDeviceProfile(options.profile);
    int status = 0;
    {
        ToolApplication app(options.screenshot.empty() ? 0u : static_cast<unsigned>(options.frames),
                            std::move(startScene));
        ApplicationRunOptions run;
        // The first tick after the start has no time step and draws nothing.
        run.frames = options.frames > 0 ? options.frames + 1 : 0;
        run.windowed = options.windowed;
        if (app.run(run) != 0) {
            std::fprintf(stderr, "kite: %s\n",
                         options.windowed ? "--window needs a display; none could be opened (see above)"
                                          : "no headless GL view could be made");
            shutDown();
            return 1;
        }
        const unsigned drawn = Director::hasInstance() ? Director::getInstance()->getTotalFrames() : 0;
        kite::log("%s: drew %u frame(s) of %dx%d pixels", label, drawn, options.profile.screenWidth,
                  options.profile.screenHeight);
        if (!options.screenshot.empty()) {
            std::string error;
            if (app.capturedPixels().empty()) {
                std::fprintf(stderr, "kite: frame %d was not drawn; no screenshot written\n", options.frames);
                status = 1;
            } else if (!platform::writePng(options.screenshot, app.capturedPixels().data(),
                                           app.capturedWidth(), app.capturedHeight(),
                                           platform::RowOrder::BOTTOM_FIRST, &error)) {
                std::fprintf(stderr, "kite: cannot write the screenshot: %s\n", error.c_str());
                status = 1;
            } else {
                kite::log("%s: wrote %s (%dx%d)", label, options.screenshot.c_str(), app.capturedWidth(),
                          app.capturedHeight());
            }
        }
        shutDown();
    }
    return status;
}

} // namespace kite::cli
