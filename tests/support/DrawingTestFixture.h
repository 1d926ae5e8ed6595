#pragma once

#include "core/Director.h"
#include "core/GLView.h"
#include "math/Mat4.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kite::test {

using Pixel = std::array<uint8_t, 4>;

inline constexpr Pixel kRedPixel = {255, 0, 0, 255};
inline constexpr Pixel kGreenPixel = {0, 255, 0, 255};
inline constexpr Pixel kBluePixel = {0, 0, 255, 255};
inline constexpr Pixel kWhitePixel = {255, 255, 255, 255};
inline constexpr Pixel kYellowPixel = {255, 255, 0, 255};
inline constexpr Pixel kClearPixel = {0, 0, 0, 0};

// Whatever context was current before a test made its own, made current again afterwards, so
// that the process-wide headless context of the other renderer tests still works.
class RestoresCurrentEGLContext {
public:
    RestoresCurrentEGLContext()
        : _display(eglGetCurrentDisplay()), _draw(eglGetCurrentSurface(EGL_DRAW)),
          _read(eglGetCurrentSurface(EGL_READ)), _context(eglGetCurrentContext()) {}
    ~RestoresCurrentEGLContext() {
        if (_display != EGL_NO_DISPLAY) eglMakeCurrent(_display, _draw, _read, _context);
        GL::invalidateStateCache();
    }
    RestoresCurrentEGLContext(const RestoresCurrentEGLContext&) = delete;
    RestoresCurrentEGLContext& operator=(const RestoresCurrentEGLContext&) = delete;

private:
    EGLDisplay _display;
    EGLSurface _draw;
    EGLSurface _read;
    EGLContext _context;
};

// A kSize x kSize pixel context handed to the Director, with a projection of one unit per pixel
// (origin bottom left), an identity model-view, blending off and a cleared, transparent frame.
class DrawingTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        ASSERT_TRUE(context.isReady());
        GL::invalidateStateCache();
        GLView* view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);

        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1024, 1024, &projection);
        director()->loadMatrix(MatrixStackType::PROJECTION, projection);
        director()->loadIdentityMatrix(MatrixStackType::MODELVIEW);
        GL::blendFunc(GL_ONE, GL_ZERO);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override {
        // Programs belong to this test's context.
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
    }

    Director* director() const { return stepper.director(); }
    Renderer* renderer() const { return director()->getRenderer(); }
    Pixel pixel(int x, int y) const { return context.readPixel(x, y); }

    RestoresCurrentEGLContext restore;
    GLTestContext context{kSize, kSize};
    FrameStepper stepper;
};

} // namespace kite::test
