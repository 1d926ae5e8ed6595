// A program of the 2d library that names none of its classes: what the library installs in the
// Director at start-up comes with the link alone.
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include "../StatsLabelNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::FrameStepper;
using test::GLTestContext;
using test::LogCapture;

// Passes only if the link alone has put the label support in place. It is checked in three ways:
// the label pointers are set, no complaint is logged, and a drawn frame shows lit pixels.
TEST(DirectorHooksLink, TheStatisticsGetTheirLabelsAndShow) {
    GLTestContext context{240, 80};
    ASSERT_TRUE(context.isReady());
    FrameStepper stepper;
    Director* director = stepper.director();
    GLView* view = GLView::createWithPlatformView(context.view());
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(240, 80, ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(true);
    // Capture starts just before the view is set and the lines are copied straight after, so the
    // search covers the messages of that call.
    LogCapture capture;
    director->setOpenGLView(view);
    const std::vector<std::string> lines = capture.logLines();
    director->setProjection(Projection::TWO_D);
    for (Node* label : {test::StatsLabelNodes::fps(director), test::StatsLabelNodes::calls(director),
                        test::StatsLabelNodes::verts(director)})
        EXPECT_NE(label, nullptr);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("no statistics labels"), std::string::npos) << line;

    stepper.runWithScene(Scene::create());
    stepper.step();
    // More than 40 of the 48 x 22 = 1056 pixels must be lit: enough to rule out an empty corner
    // without depending on the exact digits.
    EXPECT_GT(test::litPixels(context, 0, 0, 48, 22), 40)
        << "the frame rate is drawn in the bottom-left corner";
}

} // namespace
} // namespace kite
