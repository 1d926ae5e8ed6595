/*
 * Checks the platform view on its own: its surface, the reading back of pixels and the touches it
 * passes on. The drawing tests paint with plain GL into a small test context and compare the bytes
 * read back. The size tests create views directly, from points and a scale. For touches, a
 * recording GL view takes the place of the real one, so the test sees exactly what arrives at the
 * handler.
 */
#include "platform/PlatformView.h"
#include "base/AutoreleasePool.h"
#include "core/GLView.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kite {
namespace {

using test::GLTestContext;

class PlatformViewTest : public ::testing::Test {
protected:
    // The tests release no view themselves; emptying the pool drops the autoreleased ones before
    // the next test.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(PlatformViewTest, ClearedFramebufferReadsBack) {
    GLTestContext context(32, 16);
    ASSERT_TRUE(context.isReady());
    ASSERT_TRUE(context.makeCurrent());

    // As bytes these are 0.2 * 255 = 51, 102 and 153; the checks allow 1 either way for rounding.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The right half in another colour: read-back must keep x and y apart.
    glEnable(GL_SCISSOR_TEST);
    glScissor(16, 0, 16, 16);
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The reads below come after the swap, so the picture has to survive it.
    context.view()->swapBuffers();

    const std::array<uint8_t, 4> left = context.readPixel(3, 15);
    EXPECT_NEAR(left[0], 51, 1);
    EXPECT_NEAR(left[1], 102, 1);
    EXPECT_NEAR(left[2], 153, 1);
    EXPECT_EQ(left[3], 255);
    // Alpha 0 comes back as 0, with the red left unchanged by it.
    EXPECT_EQ(context.readPixel(31, 0), (std::array<uint8_t, 4>{255, 0, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<uint8_t> all = context.readPixels(0, 0, 32, 16);
    ASSERT_EQ(all.size(), 32u * 16u * 4u);
    // Row 5, column 20, four bytes to a pixel: the red byte of a pixel in the right half.
    EXPECT_EQ(all[(5 * 32 + 20) * 4], 255);
    // A rectangle that is one pixel too wide, starts outside or has no width gives an empty
    // result, not a clipped one.
    EXPECT_TRUE(context.readPixels(0, 0, 33, 16).empty());
    EXPECT_TRUE(context.readPixels(-1, 0, 1, 1).empty());
    EXPECT_TRUE(context.readPixels(0, 0, 0, 1).empty());
}

TEST_F(PlatformViewTest, FramebufferHasColourAndPackedDepthStencil) {
    GLTestContext context(8, 8);
    ASSERT_TRUE(context.makeCurrent());
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // The view draws into a framebuffer object of its own, not into the default framebuffer 0.
    EXPECT_EQ(static_cast<unsigned>(framebuffer), context.view()->getFramebuffer());
    EXPECT_NE(framebuffer, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint red = 0, alpha = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(alpha, 8);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
}

TEST_F(PlatformViewTest, TwoViewsKeepTheirOwnPixels) {
    GLTestContext first(4, 4);
    GLTestContext second(4, 4);
    ASSERT_TRUE(first.makeCurrent());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(second.makeCurrent());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The second context is current here, so reading from the first must go to its own surface.
    EXPECT_EQ(first.readPixel(1, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(second.readPixel(1, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

// The points are cut to whole numbers before scaling: 320.5 becomes 320 and then 640, where
// scaling first would give 641. The case of 10 * 1.5 = 15 shows that the scale itself may be
// fractional.
TEST_F(PlatformViewTest, SurfaceSizeIsTruncatedPointsTimesScale) {
    struct Case {
        float width, height, scale;
        int pixelsWide, pixelsHigh;
    };
    const Case cases[] = {
        {320.5f, 240.0f, 2.0f, 640, 480},
        {100.0f, 50.0f, 1.0f, 100, 50},
        {10.0f, 10.0f, 1.5f, 15, 15},
    };
    for (const Case& c : cases) {
        PlatformView* view = PlatformView::create(Rect(0, 0, c.width, c.height), c.scale);
        ASSERT_NE(view, nullptr) << c.width;
        EXPECT_EQ(view->getWidth(), c.pixelsWide) << c.width;
        EXPECT_EQ(view->getHeight(), c.pixelsHigh) << c.width;
        EXPECT_EQ(view->readPixels(0, 0, c.pixelsWide, c.pixelsHigh).size(),
                  static_cast<size_t>(c.pixelsWide * c.pixelsHigh * 4));
    }
}

TEST_F(PlatformViewTest, ViewWithoutAreaIsRefused) {
    EXPECT_EQ(PlatformView::create(Rect(0, 0, 0, 100)), nullptr);
    // Half a point is cut to 0, so this view has no area either.
    EXPECT_EQ(PlatformView::create(Rect(0, 0, 100, 0.5f)), nullptr);
}

// Records what the platform view passes on, without touch slots.
class RecordingGLView : public GLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) override {
        count = num;
        // Copies the arrays, since the caller's pointers are only good during the call.
        this->ids.assign(ids, ids + num);
        this->xs.assign(xs, xs + num);
        this->ys.assign(ys, ys + num);
    }

    // Starts at -1 to tell a handler that was not called from one called with no touches.
    int count = -1;
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
};

// Of twelve touches the first ten arrive, ids 1000 to 1009. Positions are doubled by the scale, so
// the tenth x is (100 + 9) * 2 = 218.
TEST_F(PlatformViewTest, TouchesArePassedOnInPixelsTenAtMost) {
    PlatformView* view = PlatformView::create(Rect(0, 0, 320, 240), 2.0f);
    ASSERT_NE(view, nullptr);
    RecordingGLView glView;
    view->setGLView(&glView);

    intptr_t ids[12];
    float xs[12], ys[12];
    for (int i = 0; i < 12; ++i) {
        ids[i] = 1000 + i;
        xs[i] = 100.0f + static_cast<float>(i);
        ys[i] = 50.0f;
    }
    view->injectTouches(PlatformView::TouchPhase::BEGAN, 12, ids, xs, ys);
    ASSERT_EQ(glView.count, 10);
    EXPECT_EQ(glView.ids.front(), 1000);
    EXPECT_EQ(glView.ids.back(), 1009);
    EXPECT_FLOAT_EQ(glView.xs[0], 200.0f);
    EXPECT_FLOAT_EQ(glView.ys[0], 100.0f);
    EXPECT_FLOAT_EQ(glView.xs[9], 218.0f);
}

} // namespace
} // namespace kite
