// The screenshot's frame capture against the Director it hooks into, either side going first.
#include "FrameCapture.h"

#include "core/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite::test {
namespace {

// A capture that goes before the Director leaves a hook that does nothing: the frame it waited
// for is drawn without reaching it (ASan reports a use after free otherwise).
TEST(FrameCapture, AHookOutlivingItsCaptureDoesNothing) {
    FrameStepper stepper;
    stepper.runWithScene(Scene::create());
    Director* director = stepper.director();
    auto capture = std::make_unique<cli::FrameCapture>(director->getTotalFrames() + 2);
    capture->listen(director);
    capture.reset();
    const unsigned before = director->getTotalFrames();
    stepper.steps(3);
    EXPECT_EQ(director->getTotalFrames(), before + 3);
}

// A Director that goes first takes the hook with it; the capture then only says the frame was
// not drawn.
TEST(FrameCapture, ADirectorGoneFirstLeavesNoFrame) {
    cli::FrameCapture capture(50);
    {
        FrameStepper stepper;
        stepper.runWithScene(Scene::create());
        capture.listen(stepper.director());
        stepper.steps(2);
    }
    EXPECT_EQ(capture.writePng("/nonexistent/shot.png", "test"), 1);
}

} // namespace
} // namespace kite::test
