#pragma once

#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "kit/TouchInjector.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "renderer/TextureCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestColours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

// Image files of one colour written once per process into a temporary folder.
// Returns the absolute path of a width x height PNG of the colour.
std::string solidImage(const Rgba& colour, int width, int height);
// A width x height PNG whose left half is `left` and right half `right`.
std::string splitImage(const Rgba& left, const Rgba& right, int width, int height);
// A system font file that exists on the machine.
std::string fontFile();

// A running scene drawn by the Director into a kSize x kSize headless view (one design point per
// pixel, origin bottom left), touches in the same coordinates.
class WidgetsScene : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        ASSERT_TRUE(context.isReady());
        GLView* view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::SHOW_ALL);
        stepper.director()->setOpenGLView(view);
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step();
    }

    void TearDown() override {
        stepper.purge();
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
    }

    // Draws one frame and reads the pixel back.
    Rgba drawnPixel(int x, int y) {
        stepper.step();
        return context.readPixel(x, y);
    }
    Rgba pixel(int x, int y) const { return context.readPixel(x, y); }

    // Touch phases at points of the scene.
    void press(float x, float y, int id = 1) { touches.injectTouchBegan(id, x, kSize - y); }
    void move(float x, float y, int id = 1) { touches.injectTouchMoved(id, x, kSize - y); }
    void release(float x, float y, int id = 1) { touches.injectTouchEnded(id, x, kSize - y); }
    void tap(float x, float y, int id = 1) {
        press(x, y, id);
        release(x, y, id);
    }

    GLTestContext context{kSize, kSize};
    FrameStepper stepper;
    TouchInjector touches;
    Scene* scene = nullptr;
};

// Records (sender, code) pairs from callables and selectors; the selector form is a member
// function of this Ref.
class EventProbe : public Ref {
public:
    explicit EventProbe(std::vector<std::string>* log) : _log(log) {}
    void onEvent(Ref* sender, int code) {
        (void)sender;
        _log->push_back("selector:" + std::to_string(code));
    }

private:
    std::vector<std::string>* _log;
};

} // namespace kite::test
