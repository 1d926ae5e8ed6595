/*
 * Keeps the pixels of one chosen frame, drives an application for a given number of frames and
 * tears the engine down afterwards. The Director's hook fills the pixel buffer while the loop runs
 * and writePng reads it once the loop has returned, so listen has to come before the run. An empty
 * buffer is how writePng learns that the chosen frame never came.
 */
#include "FrameCapture.h"

#include "RunOptions.h"

#include "audio/SimpleAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/FrameDriver.h"
#include "core/GLView.h"
#include "platform/PlatformView.h"
#include "platform/PngWriter.h"

#include <cstdio>

namespace kite::cli {

void FrameCapture::listen(Director* director) {
    if (_captureFrame == 0) return;
    // The hook holds a weak pointer, so a capture destroyed before the Director leaves a hook that
    // finds nothing to lock and returns.
    director->setFrameRenderedHook([self = std::weak_ptr<FrameCapture*>(_self)] {
        if (const std::shared_ptr<FrameCapture*> capture = self.lock()) (*capture)->capture();
    });
}

void FrameCapture::capture() {
    // For a capture of frame 3 the count still reads 2 here, and 2 + 1 matches.
    Director* director = Director::getInstance();
    // The frame count grows after this hook.
    if (director->getTotalFrames() + 1 != _captureFrame) return;
    PlatformView* view = director->getOpenGLView()->getPlatformView();
    _width = view->getWidth();
    _height = view->getHeight();
    _pixels = view->readPixels(0, 0, _width, _height);
}

int FrameCapture::writePng(const std::string& path, const char* label) const {
    std::string error;
    if (_pixels.empty()) {
        std::fprintf(stderr, "kite: frame %u was not drawn; no screenshot written\n", _captureFrame);
        return 1;
    }
    if (!platform::writePng(path, _pixels.data(), _width, _height, platform::RowOrder::BOTTOM_FIRST,
                            &error)) {
        std::fprintf(stderr, "kite: cannot write the screenshot: %s\n", error.c_str());
        return 1;
    }
    kite::log("%s: wrote %s (%dx%d)", label, path.c_str(), _width, _height);
    return 0;
}

int runApplicationFrames(Application& app, const FrameCapture& capture, const RunOptions& options,
                         const char* label) {
    // A request for 60 frames asks for 61 ticks; 0 is handed on unchanged.
    ApplicationRunOptions run;
    // The first tick after the start has no time step and draws nothing.
    run.frames = options.frames > 0 ? options.frames + 1 : 0;
    run.windowed = options.windowed;
    if (app.run(run) != 0) {
        std::fprintf(stderr, "kite: %s\n",
                     options.windowed ? "--window needs a display; none could be opened (see above)"
                                      : "no headless GL view could be made");
        return 1;
    }
    // The Director may already be gone when the run returns; the count is then logged as 0.
    const unsigned drawn = Director::hasInstance() ? Director::getInstance()->getTotalFrames() : 0;
    kite::log("%s: drew %u frame(s) of %dx%d pixels", label, drawn, options.profile.screenWidth,
              options.profile.screenHeight);
    return options.screenshot.empty() ? 0 : capture.writePng(options.screenshot, label);
}

void shutDownEngine() {
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        // end only asks for the purge, which the mainLoop tick after it carries out.
        director->end();
        director->mainLoop();
    }
    FrameDriver::destroy();
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Last, after every node that may play or stop a sound: closes the audio device, which
    // finishes what its back end writes (a captured WAV gets its lengths).
    sound::SimpleAudioEngine::end();
}

} // namespace kite::cli
