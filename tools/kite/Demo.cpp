#include "Demo.h"

#include "DemoScene.h"
#include "FrameCapture.h"
#include "RunOptions.h"

#include "base/FileUtils.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/GLView.h"

#include <string>
#include <utility>

namespace kite::cli {

namespace {

// The tool's application: a design resolution 640 points high at the screen's aspect ratio,
// 60 frames a second, the given scene; while the window is hidden the animation stops.
class ToolApplication : public Application {
public:
    // Keeps the pixels of drawn frame number captureFrame (from 1; 0 keeps none).
    ToolApplication(unsigned captureFrame, SceneStarter startScene)
        : _capture(captureFrame), _startScene(std::move(startScene)) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* glView = director->getOpenGLView();
        const Size& frame = glView->getFrameSize();
        glView->setDesignResolutionSize(
            static_cast<float>(static_cast<int>(frame.width / frame.height * 640.0f)), 640.0f,
            ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60.0);
        _capture.listen(director);
        return _startScene(director);
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

    const FrameCapture& capture() const { return _capture; }

private:
    FrameCapture _capture;
    SceneStarter _startScene;
};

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
        status = runApplicationFrames(app, app.capture(), options, label);
        shutDownEngine();
    }
    return status;
}

} // namespace kite::cli
