/*
 * Injects touches by id and checks what a one-by-one listener hears through the Director's
 * dispatcher. Positions go in with y counted down from the top of the window and come out as GL
 * points with y counted up, so the window size and projection are set first.
 */
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/TouchInjector.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::FrameStepper;
using test::TouchInjector;

std::string describe(const char* what, Touch* touch) {
    char text[64];
    const Vec2 p = touch->getLocation();
    // %g prints whole numbers without decimals, which keeps the expected strings short.
    std::snprintf(text, sizeof text, "%s %d (%g,%g)", what, touch->getID(), static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

TEST(DirectorTouchInjection, TouchesReachListenersInGLPoints) {
    FrameStepper stepper;
    Director* director = stepper.director();
    director->setWinSize(Size(480, 320));
    director->setProjection(Projection::TWO_D);

    std::vector<std::string> heard;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&heard](Touch* touch, Event*) {
        heard.push_back(describe("began", touch));
        // Claims the touch; without it the listener would hear neither the move nor the end.
        return true;
    };
    listener->onTouchMoved = [&heard](Touch* touch, Event*) { heard.push_back(describe("moved", touch)); };
    listener->onTouchEnded = [&heard](Touch* touch, Event*) { heard.push_back(describe("ended", touch)); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    TouchInjector touches;
    touches.injectTouchBegan(0, 10, 20);
    touches.injectTouchBegan(0, 99, 99); // already down
    touches.injectTouchMoved(1, 5, 5);   // never went down
    touches.injectTouchMoved(0, 30, 20);
    touches.injectTouchEnded(0, 30, 40);
    EXPECT_EQ(touches.touch(0), nullptr);
    // With a height of 320, y = 20 is heard as 300 and y = 40 as 280. The two refused injections
    // leave no entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"began 0 (10,300)", "moved 0 (30,300)", "ended 0 (30,280)"}));
}

} // namespace
} // namespace kite
