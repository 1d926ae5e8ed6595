#pragma once

#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "extension/Control.h"
#include "kit/TouchInjector.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestColours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

// What the Director clears the frame to.
inline constexpr Rgba kBackground = kBlack;

// A temporary folder made once per process.
const std::string& scratchFolder();
// The absolute path of a width x height PNG of one colour, written once.
std::string solidImage(const Rgba& colour, int width, int height);
// A PNG whose texels are given row by row from the top.
std::string writePng(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height);

// Steps of 1/64 s, so that times add up exactly.
inline constexpr float kStep = 1.0f / 64.0f;

// A running scene drawn into a kSize x kSize headless view (one design point per pixel, origin
// bottom left), with touches in the same coordinates.
class ExtensionScene : public ::testing::Test {
protected:
    static constexpr int kSize = 256;

    void SetUp() override {
        ASSERT_TRUE(context.isReady());
        view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::SHOW_ALL);
        stepper.director()->setOpenGLView(view);
        // Touches map onto points exactly.
        stepper.director()->setProjection(Projection::TWO_D);
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step(kStep);
    }

    void TearDown() override {
        stepper.purge();
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
    }

    void frames(int count) { stepper.steps(count, kStep); }
    Rgba drawnPixel(int x, int y) {
        stepper.step(kStep);
        return context.readPixel(x, y);
    }

    void press(float x, float y, int id = 1) { touches.injectTouchBegan(id, x, kSize - y); }
    void move(float x, float y, int id = 1) { touches.injectTouchMoved(id, x, kSize - y); }
    void release(float x, float y, int id = 1) { touches.injectTouchEnded(id, x, kSize - y); }
    void cancel(float x, float y, int id = 1) { touches.injectTouchCancelled(id, x, kSize - y); }
    void tap(float x, float y, int id = 1) {
        press(x, y, id);
        release(x, y, id);
    }

    GLTestContext context{kSize, kSize};
    FrameStepper stepper;
    TouchInjector touches;
    GLView* view = nullptr;
    Scene* scene = nullptr;
};

// Records the control events it hears as their bit values; a Ref, so it can be a target.
class EventRecorder : public Ref {
public:
    void onEvent(Ref* sender, extension::Control::EventType event) {
        senders.push_back(sender);
        events.push_back(static_cast<int>(event));
        if (action) action();
    }
    void onOther(Ref*, extension::Control::EventType event) { others.push_back(static_cast<int>(event)); }

    std::vector<Ref*> senders;
    std::vector<int> events;
    std::vector<int> others;
    std::function<void()> action;
};

inline extension::Control::Handler recordHandler() {
    return extension::controlHandler(&EventRecorder::onEvent);
}

inline int countOf(const std::vector<int>& events, extension::Control::EventType event) {
    int count = 0;
    for (int e : events) count += e == static_cast<int>(event) ? 1 : 0;
    return count;
}

} // namespace kite::test
