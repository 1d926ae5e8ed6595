/*
 * Checks how a view fits a design size into its frame under each resolution policy, and how points
 * then map to pixels. The frame size is set first and the design size second, because the scales,
 * viewport and visible rectangle are computed from both. Most tests use a view without a window;
 * one reads the viewport back from a real GL context, and the last opens platform views in child
 * processes.
 */
#include "core/GLView.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformView.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/PlainGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kite {
namespace {

using test::PlainGLView;

constexpr float kNear = 0.01f;

// The label tells which case failed, as the line numbers reported here are the same for all
// callers.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kNear) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kNear) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, kNear) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, kNear) << what;
}

TEST(GLViewPolicy, DesignResolutionOnA1136x640Frame) {
    // The width ratio; the height ratio is 640 / 640 = 1, so the policies differ in which of the
    // two they use.
    constexpr float s = 1136.0f / 960.0f; // 1.18333
    struct Case {
        const char* name;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        // The design size expected afterwards, which the fixed height and fixed width policies
        // adjust from the requested 960 x 640.
        Size design;
        Rect viewport;
        Rect visible;
    };
    // Show all takes the smaller scale, 1, and centres the rest: (1136 - 960) / 2 = 88. No border
    // takes the larger: 640 x 1.18333 = 757.33, so y is (640 - 757.33) / 2 = -58.67. In design
    // points, 58.67 / 1.18333 = 49.58 is cut off at the bottom and 640 / 1.18333 = 540.85 stays
    // visible.
    const Case cases[] = {
        {"show all", ResolutionPolicy::SHOW_ALL, 1, 1, {960, 640}, {88, 0, 960, 640}, {0, 0, 960, 640}},
        {"no border",
         ResolutionPolicy::NO_BORDER,
         s,
         s,
         {960, 640},
         {0, -58.6667f, 1136, 757.3333f},
         {0, 49.5775f, 960, 540.8451f}},
        {"exact fit", ResolutionPolicy::EXACT_FIT, s, 1, {960, 640}, {0, 0, 1136, 640}, {0, 0, 960, 640}},
        {"fixed height",
         ResolutionPolicy::FIXED_HEIGHT,
         1,
         1,
         {1136, 640},
         {0, 0, 1136, 640},
         {0, 0, 1136, 640}},
        // 640 / s = 540.85, rounded up to 541; 541 x s = 640.18.
        {"fixed width",
         ResolutionPolicy::FIXED_WIDTH,
         s,
         s,
         {960, 541},
         {0, -0.0917f, 1136, 640.1833f},
         {0, 0, 960, 541}},
        {"unknown", ResolutionPolicy::UNKNOWN, s, 1, {960, 640}, {0, 0, 1136, 640}, {0, 0, 960, 640}},
    };
    for (const Case& c : cases) {
        // A new view per case, so no scale or policy carries over from the one before.
        PlainGLView view;
        view.setFrameSize(1136, 640);
        view.setDesignResolutionSize(960, 640, c.policy);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy) << c.name;
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4f) << c.name;
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4f) << c.name;
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.design.width, kNear) << c.name;
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.design.height, kNear) << c.name;
        expectRect(view.getViewPortRect(), c.viewport, c.name);
        expectRect(view.getVisibleRect(), c.visible, c.name);
        EXPECT_EQ(view.getFrameSize().width, 1136.0f) << c.name;
    }
}

TEST(GLViewPolicy, RefusedOrIncompleteSizesChangeNothing) {
    PlainGLView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    // A zero in either dimension rejects the whole call, including its policy, so SHOW_ALL and the
    // old viewport stay.
    view.setDesignResolutionSize(0, 320, ResolutionPolicy::NO_BORDER);
    view.setDesignResolutionSize(480, 0, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getDesignResolutionSize().width, 960.0f);
    expectRect(view.getViewPortRect(), Rect(88, 0, 960, 640), "after refusal");

    // No frame yet: the size and policy are kept, the scales and viewport are not computed.
    PlainGLView unsized;
    unsized.setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(unsized.getScaleX(), 1.0f);
    EXPECT_EQ(unsized.getScaleY(), 1.0f);
    expectRect(unsized.getViewPortRect(), Rect(), "unsized");
    EXPECT_EQ(unsized.getDesignResolutionSize().width, 960.0f);
}

TEST(GLViewPolicy, SetFrameSizeResetsDesignSizeOnly) {
    PlainGLView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
    // The design size follows the new frame at once, but the scale is still the one computed for
    // 1136 / 960 and the policy is kept.
    view.setFrameSize(800, 600);
    EXPECT_EQ(view.getDesignResolutionSize().width, 800.0f);
    EXPECT_EQ(view.getDesignResolutionSize().height, 600.0f);
    EXPECT_NEAR(view.getScaleX(), 1136.0f / 960.0f, 1e-4f);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
}

TEST(GLViewPolicy, DirectorWindowTakesTheAdjustedDesignSize) {
    // Declared before the view so that the Director exists when the design size is set. Fixed
    // height has scale 640 / 640 = 1, which widens the design from 960 to 1136, and that is the
    // size the Director must report.
    test::FrameStepper stepper;
    PlainGLView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(stepper.director()->getWinSize().width, 1136.0f);
    EXPECT_EQ(stepper.director()->getWinSize().height, 640.0f);
}

TEST(GLViewPolicy, ViewportAndScissorInPointsMapToPixels) {
    // glGetIntegerv and the scissor calls need a current context, hence the ASSERT that follows.
    test::GLTestContext context(1136, 640);
    ASSERT_TRUE(context.makeCurrent());
    PlainGLView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL); // scale 2, viewport x 88

    // In pixels x is 10.5 x 2 + 88 = 109 and y is 20 x 2 + 0 = 40; the size is only scaled, to 200
    // x 100.
    view.setViewPortInPoints(10.5f, 20, 100, 50);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 109);
    EXPECT_EQ(viewport[1], 40);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);

    EXPECT_FALSE(view.isScissorEnabled());
    // Switched on directly through GL, so the view has to ask GL for the state instead of
    // remembering its own.
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    view.setScissorInPoints(10, 20, 100, 50);
    // Set in points and read back in points, so the scale and the viewport offset have to cancel
    // out.
    expectRect(view.getScissorRect(), Rect(10, 20, 100, 50), "scissor");
    glDisable(GL_SCISSOR_TEST);
}

// create and createWithFullScreen open the device profile's screen, not a fixed 1136 x 640. Each
// runs in a child process: a platform view of its own changes the GL state the other tests share.
TEST(GLViewPolicy, CreateTakesTheDeviceProfilesScreen) {
    using Create = GLView* (*)(const std::string&);
    // The casts select the function matching the Create signature and give the list a single
    // element type.
    for (Create create :
         {static_cast<Create>(&GLView::create), static_cast<Create>(&GLView::createWithFullScreen)}) {
        // The profile is changed in the child only, and its exit code is the one result that comes
        // back. std::_Exit ends the child without running static destructors or exit handlers.
        EXPECT_EXIT(
            {
                platform::DeviceProfile profile = platform::DeviceProfile::defaults();
                profile.screenWidth = 800;
                profile.screenHeight = 480;
                profile.contentScale = 2.0f;
                platform::setDeviceProfile(profile);
                GLView* view = create("profile");
                const bool ok = view && view->getFrameSize() == Size(800, 480) &&
                                view->getPlatformView()->getWidth() == 800 &&
                                view->getPlatformView()->getHeight() == 480 &&
                                view->getPlatformView()->getContentScaleFactor() == 2.0f;
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace kite
