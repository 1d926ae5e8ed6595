/*
 * Sends touch commands through the console and compares the events a listener hears with the exact
 * list expected. A command only queues its touches; they reach the listener, which fills the
 * shared list, when the stepper runs the next step. Afterwards no touch may be left live.
 */
#include "ConsoleSocket.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/Console.h"
#include "core/EventDispatcher.h"
#include "support/DrawingTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// Simulated touches reach the Director's GL view (64 x 64, one point per pixel) on the main
// thread; every touch event heard is kept as "<code> (x,y)" in view coordinates.
class ConsoleTouchTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Calling this with an event name gives the callback for that event. The name is kept as a
        // bare pointer, so it must be a string literal or live as long as the listener.
        auto record = [this](const char* code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                for (Touch* touch : touches) {
                    const Vec2 p = touch->getLocationInView();
                    char line[64];
                    // The %g format drops trailing zeros, so 10 prints as 10 and 0.5 as 0.5, which
                    // the expected strings rely on.
                    std::snprintf(line, sizeof line, "%s (%g,%g)", code, static_cast<double>(p.x),
                                  static_cast<double>(p.y));
                    heard.push_back(line);
                }
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void run(const std::string& args) { socket.run(director()->getConsole(), "touch", args); }

    ConsoleSocket socket;
    std::vector<std::string> heard;
};

TEST_F(ConsoleTouchTest, TapBeginsAndEndsOneTouchOnTheMainThread) {
    run("tap 10 20");
    EXPECT_TRUE(heard.empty());
    stepper.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"began (10,20)", "ended (10,20)"}));
    EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 0);
    EXPECT_EQ(socket.received(), "");
}

TEST_F(ConsoleTouchTest, SwipeStepsAlongTheLongerAxis) {
    struct Case {
        const char* args;
        std::vector<std::string> expected;
    };
    // The longer axis sets the number of steps. From (0,0) to (10,5) that is 10 along x, so y
    // grows by 5/10 = 0.5 each time: nine moves between began and ended. From (3,4) to (3,0) there
    // are 4 steps and three moves. Equal points give no move at all.
    const Case cases[] = {
        {"swipe 0 0 10 5",
         {"began (0,0)", "moved (1,0.5)", "moved (2,1)", "moved (3,1.5)", "moved (4,2)", "moved (5,2.5)",
          "moved (6,3)", "moved (7,3.5)", "moved (8,4)", "moved (9,4.5)", "ended (10,5)"}},
        // Downwards along y, x unchanged.
        {"swipe 3 4 3 0", {"began (3,4)", "moved (3,3)", "moved (3,2)", "moved (3,1)", "ended (3,0)"}},
        {"swipe 5 5 5 5", {"began (5,5)", "ended (5,5)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The list is shared by all the cases, so events from the previous one must go first.
        heard.clear();
        run(c.args);
        stepper.step();
        EXPECT_EQ(heard, c.expected);
        // Checked after every case, since a touch left live would carry over into the next swipe.
        EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 0);
    }
}

} // namespace
} // namespace kite::test
