/*
 * Sends raw touch reports into a GL view and checks which touch events come out of the Director's
 * dispatcher. The reports enter through the view's four handlers, called directly on a plain view
 * or reached from a platform view's injected touches. A listener registered in SetUp turns each
 * event into one line of text, and a test compares these lines with the sequence it expects. Touch
 * slots outlive a view, so TearDown has to free them before the next test.
 */
#include "base/AutoreleasePool.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "platform/PlatformView.h"
#include "support/FrameStepper.h"
#include "support/PlainGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::PlainGLView;

// Hears every touch event of the Director's dispatcher as "<code>:<ids>".
class GLViewTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Each callback keeps the bare character pointer, so code has to be a string that lives
        // on, as the literals below do.
        auto record = [this](const char* code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                std::string line = code;
                line += ":";
                for (Touch* touch : touches) line += std::to_string(touch->getID());
                heard.push_back(line);
                last = touches.empty() ? Vec2() : touches.front()->getLocationInView();
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        view.setFrameSize(480, 320);
    }

    // The slot table is process-wide: lift every finger a test may have left down.
    void TearDown() override {
        std::vector<intptr_t> ids;
        std::vector<float> zeros;
        // The range covers the ids used here, the largest being 12. Ids without a slot are
        // ignored, so all twenty can be cancelled after any test; a test with a larger id needs a
        // wider range.
        for (intptr_t id = 1; id <= 20; ++id) ids.push_back(id);
        zeros.assign(ids.size(), 0.0f);
        view.handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
        EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 0);
    }

    // Puts every id at the same point and calls the chosen handler once for the whole group.
    void report(void (GLViewProtocol::*handler)(int, const intptr_t*, const float*, const float*),
                std::vector<intptr_t> ids, float x = 0, float y = 0) {
        const std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
        (view.*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    test::FrameStepper stepper;
    PlainGLView view;
    std::vector<std::string> heard;
    Vec2 last;
};

// Ids 1 to 5 take slots 0 to 4. Ending 2 frees slot 1, which 7 takes; cancelling 4 and 7 frees
// slots 3 and 1, listed in the order reported. Then 8 and 9 take 1 and 3, so ids 1, 3, 5, 8 and 9
// are left.
TEST_F(GLViewTouchTest, FiveSlotsAreSharedLowestFirst) {
    report(&GLViewProtocol::handleTouchesBegin, {1, 2, 3, 4, 5, 6});
    report(&GLViewProtocol::handleTouchesMove, {1, 2, 3, 4, 5, 6});
    report(&GLViewProtocol::handleTouchesEnd, {2});
    report(&GLViewProtocol::handleTouchesMove, {6}); // the sixth never got a slot
    report(&GLViewProtocol::handleTouchesBegin, {7});
    report(&GLViewProtocol::handleTouchesCancel, {4, 7});
    report(&GLViewProtocol::handleTouchesEnd, {6});
    report(&GLViewProtocol::handleTouchesBegin, {8, 9});
    const std::vector<std::string> expected = {"began:01234", "moved:01234",  "ended:1",
                                               "began:1",     "cancelled:31", "began:13"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 5);
}

// Only the first begin of id 3 is heard: it had no slot before, and the second begin finds it
// already down.
TEST_F(GLViewTouchTest, UnknownOrRepeatedIdsProduceNoEvent) {
    report(&GLViewProtocol::handleTouchesMove, {3});
    report(&GLViewProtocol::handleTouchesEnd, {3});
    report(&GLViewProtocol::handleTouchesBegin, {3});
    report(&GLViewProtocol::handleTouchesBegin, {3});
    report(&GLViewProtocol::handleTouchesCancel, {4});
    EXPECT_EQ(heard, std::vector<std::string>{"began:0"});
    EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 1);
}

TEST_F(GLViewTouchTest, PositionsAreConvertedToDesignPoints) {
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL); // scale 2, viewport x 88
    // The bar of 88 is taken off before scaling: (288 - 88) / 2 = 100 and 100 / 2 = 50.
    report(&GLViewProtocol::handleTouchesBegin, {1}, 288, 100);
    EXPECT_FLOAT_EQ(last.x, 100.0f);
    EXPECT_FLOAT_EQ(last.y, 50.0f);
}

TEST_F(GLViewTouchTest, PlatformViewTouchesReachTheListener) {
    PlatformView* platformView = PlatformView::create(Rect(0, 0, 240, 160), 2.0f);
    ASSERT_NE(platformView, nullptr);
    GLView* glView = GLView::createWithPlatformView(platformView);
    ASSERT_NE(glView, nullptr);
    EXPECT_TRUE(glView->isOpenGLReady());
    EXPECT_EQ(glView->getFrameSize().width, 480.0f);
    EXPECT_EQ(glView->getDesignResolutionSize().height, 320.0f);

    const intptr_t ids[] = {11, 12};
    const float xs[] = {100, 10}, ys[] = {50, 10};
    platformView->injectTouches(PlatformView::TouchPhase::BEGAN, 2, ids, xs, ys);
    // The platform view turns points into pixels with its scale of 2, and last holds the first
    // touch only: (100, 50) becomes (200, 100).
    EXPECT_FLOAT_EQ(last.x, 200.0f);
    EXPECT_FLOAT_EQ(last.y, 100.0f);
    platformView->injectTouches(PlatformView::TouchPhase::ENDED, 2, ids, xs, ys);
    EXPECT_EQ(heard, (std::vector<std::string>{"began:01", "ended:01"}));

    glView->end();
    EXPECT_FALSE(glView->isOpenGLReady());
    EXPECT_EQ(platformView->getGLView(), nullptr);
}

} // namespace
} // namespace kite
