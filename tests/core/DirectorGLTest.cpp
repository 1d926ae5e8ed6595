/*
 * Connects a Director to a real GLES 2 context and checks the state it sets, the calls it makes
 * and the pixels it leaves. The fixture wraps the test context's window in a GLView with a smaller
 * design area; each test hands that view to the Director, which sets up GL at that point, and then
 * steps frames. Results are read in three ways: by querying GL state, by counting recorded calls
 * and by reading pixels back. One test runs without a view and expects no GL call from its frame.
 */
#include "base/Configuration.h"
#include "base/EventCustom.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "platform/PlatformView.h"
#include "renderer/CustomCommand.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/Renderer.h"
#include "support/FrameStepper.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace kite {
namespace {

using test::FrameStepper;
using test::GLCallRecorder;
using test::GLTestContext;

// A 96 x 64 pixel view showing a 48 x 32 point design area, handed to the Director.
class DirectorGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.isReady());
        view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        // 96 / 48 and 64 / 32 are both 2, so SHOW_ALL fills the view without borders and one point
        // covers 2 x 2 pixels.
        view->setDesignResolutionSize(48, 32, ResolutionPolicy::SHOW_ALL);
    }

    GLint integer(GLenum name) const {
        // A failed query leaves the variable untouched, and -1 cannot be taken for a valid value
        // such as GL_ZERO, which is 0.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    // Declared before the stepper and so destroyed after it, which keeps the context there while
    // the Director's GL objects go.
    GLTestContext context{96, 64};
    FrameStepper stepper;
    GLView* view = nullptr;
};

TEST_F(DirectorGLTest, SetOpenGLViewReadsTheDriverAndSetsTheGLDefaults) {
    Director* director = stepper.director();
    int projectionEvents = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](EventCustom*) { ++projectionEvents; });
    // Recording starts before the view is set so that the creation of the renderer's buffers is
    // seen.
    GLCallRecorder gl;
    director->setOpenGLView(view);

    EXPECT_EQ(director->getOpenGLView(), view);
    // Sizes are in design points, not in the 96 x 64 pixels of the view; the viewport below is in
    // pixels.
    EXPECT_EQ(director->getWinSize(), Size(48, 32));
    EXPECT_EQ(director->getVisibleSize(), Size(48, 32));
    EXPECT_EQ(projectionEvents, 1);

    Configuration* configuration = Configuration::getInstance();
    EXPECT_FALSE(configuration->getValue("gl.renderer").asString().empty());
    EXPECT_GT(configuration->getMaxTextureSize(), 0);
    // The sample-count probe is not a GLES 2 limit: whatever the driver answers, no error stays.
    EXPECT_GE(configuration->getValue("gl.max_samples_allowed").asInt(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // This blend function expects colours already multiplied by their alpha.
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 96);
    EXPECT_EQ(viewport[3], 64);
    // The renderer made its buffers.
    EXPECT_GE(gl.count("glGenBuffers"), 1) << gl.format();

    // The same view again changes nothing.
    gl.clear();
    director->setOpenGLView(view);
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
}

// An unknown name makes glGetIntegerv raise GL_INVALID_ENUM and write nothing. The helper has to
// turn that into 0 and also take the error off, because glGetError would otherwise hand it to
// whoever asks next.
TEST(DriverGLInfo, UnknownLimitReadsZeroAndLeavesNoError) {
    GLTestContext context;
    ASSERT_TRUE(context.isReady());
    // GL_MAX_SAMPLES on a strict GLES 2 driver; any unknown name fails the same way.
    EXPECT_EQ(DriverGLInfo::getInstance()->getInteger(0x1234), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The next upload is not taken for a failure.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
    // A known limit still reads properly after the failed query.
    EXPECT_GT(DriverGLInfo::getInstance()->getInteger(GL_MAX_TEXTURE_SIZE), 0);
}

// GL_LEQUAL lets a later draw at equal depth through, so nodes on the same plane still cover each
// other in drawing order.
TEST_F(DirectorGLTest, DepthTestSwitchesTheDepthState) {
    stepper.director()->setOpenGLView(view);
    stepper.director()->setDepthTest(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    stepper.director()->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    stepper.director()->setAlphaBlending(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DirectorGLTest, DrawnFrameClearsRendersAndSwaps) {
    Director* director = stepper.director();
    director->setOpenGLView(view);
    stepper.runWithScene(Scene::create());

    // Fills the buffer with red and then sets opaque black as the clear colour. A black pixel
    // afterwards shows that the frame itself cleared; had it not, the red would still be there.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);

    // Created after the clear above, so the count of one belongs to the frame.
    GLCallRecorder gl;
    stepper.step();
    EXPECT_EQ(gl.count("glClear"), 1) << gl.format();
    EXPECT_EQ(gl.last("glClear")->args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The platform view's present flushes the frame.
    EXPECT_GE(gl.count("glFlush") + gl.count("glFinish"), 1) << gl.format();
    const auto pixel = context.readPixel(40, 30);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 255);
}

// Queues one custom command per visit that fills a rectangle in design points.
class RectNode : public Node {
public:
    static RectNode* create(Rect rect) {
        auto* node = new RectNode();
        node->_rect = rect;
        node->init();
        node->autorelease();
        return node;
    }
    // The command is queued now and run later, when the renderer draws. It is a member because the
    // queue gets its address; a local would be gone by then. The node's transform is not used, so
    // the rectangle is placed by the projection alone.
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(getGlobalZOrder());
        _command.func = [this] {
            DrawPrimitives::drawSolidRect(_rect.origin, Vec2(_rect.getMaxX(), _rect.getMaxY()),
                                          Color4F(0, 1, 0, 1));
        };
        renderer->addCommand(&_command);
    }

private:
    Rect _rect;
    CustomCommand _command;
};

TEST_F(DirectorGLTest, RunningSceneIsDrawnThroughTheProjectionIntoTheView) {
    Director* director = stepper.director();
    director->setOpenGLView(view);
    // Chosen so that design points map straight to pixels, with no perspective to reckon with.
    director->setProjection(Projection::TWO_D);
    Scene* scene = Scene::create();
    // The right half of the 48 x 32 point design area: pixels 48 to 95.
    scene->addChild(RectNode::create(Rect(24, 0, 24, 32)));
    stepper.runWithScene(scene);
    stepper.step();

    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    // At 2 pixels per point, x = 70 is point 35, inside the rectangle from 24 to 48, and x = 20 is
    // point 10, left of it.
    const auto inside = context.readPixel(70, 30);
    const auto outside = context.readPixel(20, 30);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(outside[1], 0);
}

TEST_F(DirectorGLTest, PurgeEndsTheGLView) {
    stepper.director()->setOpenGLView(view);
    // The extra reference keeps the view alive through the purge so that its state can still be
    // asked; the release below gives it up.
    view->retain();
    stepper.purge();
    EXPECT_FALSE(view->isOpenGLReady());
    view->release();
}

TEST(DirectorWithoutGLView, FrameMakesNoGLCall) {
    FrameStepper stepper;
    stepper.runWithScene(Scene::create());
    // Recording covers just the frame: a running scene is visited, but without a view nothing may
    // reach GL.
    GLCallRecorder gl;
    stepper.step();
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
}

} // namespace
} // namespace kite
