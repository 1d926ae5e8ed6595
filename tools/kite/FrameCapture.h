#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite {
class Application;
class Director;
} // namespace kite

namespace kite::cli {

// Keeps the pixels of one drawn frame for a screenshot.
class FrameCapture {
public:
    // Frame number captureFrame (from 1; 0 keeps none).
    explicit FrameCapture(unsigned captureFrame) : _captureFrame(captureFrame) {}
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // After each render and before the swap, while the frame is still in the buffer: the
    // Director's frame-rendered hook, which runs during scene transitions too (they disable the
    // event dispatcher). The hook does nothing once the capture is gone.
    void listen(Director* director);
    // Writes the kept frame as a PNG, logging under `label`; 0, or 1 when the frame was not
    // drawn or the file cannot be written.
    int writePng(const std::string& path, const char* label) const;

private:
    void capture();

    unsigned _captureFrame = 0;
    // What the Director's hook reaches this capture through; it expires with the capture.
    std::shared_ptr<FrameCapture*> _self = std::make_shared<FrameCapture*>(this);
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
};

struct RunOptions;

// Runs the application as the options say (headless or in a window, for their frames), logs
// the frames drawn under `label` and writes the screenshot the options ask for. The exit code:
// 1 when no view could be made or the screenshot failed.
int runApplicationFrames(Application& app, const FrameCapture& capture, const RunOptions& options,
                         const char* label);

// Ends the Director, the frame driver, the current autorelease pool's objects and then the audio
// engine (its device closed).
void shutDownEngine();

} // namespace kite::cli
