/*
 * Checks the life cycle that TransitionScene puts around two scenes: the order of their enter,
 * exit and cleanup calls, the blocking of touches, the refused arguments and an early departure.
 * WaitingTransition supplies the simplest recipe, a delay followed by finish, and writes its own
 * calls into the same trace as the TracedScenes, so one list shows how they interleave. The
 * fixture runs the outgoing scene, clears the trace and leaves the incoming scene to the tests,
 * which step frames until the Director has handed over.
 */
#include "actions/transitions/TransitionScene.h"
#include "TracedScene.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/EventListenerTouch.h"
#include "core/EventDispatcher.h"
#include "kit/TouchInjector.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace kite::test {
namespace {

// A transition whose recipe waits its duration on the incoming scene and then finishes.
class WaitingTransition : public TransitionScene {
public:
    static WaitingTransition* create(float duration, Scene* scene, Trace* trace) {
        auto* transition = new WaitingTransition();
        // A failed init deletes the object directly, since it has not been handed to the
        // autorelease pool yet.
        if (!transition->initWithDuration(duration, scene)) {
            delete transition;
            return nullptr;
        }
        // Must be set before the transition is entered, because the overrides below use the
        // pointer without a check.
        transition->_trace = trace;
        transition->autorelease();
        return transition;
    }
    void onEnter() override {
        // Each override logs before calling the base, which passes the event on to the two scenes.
        // That is why transition:enter comes before out:exitStart and in:enter in the expected
        // traces.
        _trace->push_back("transition:enter");
        TransitionScene::onEnter();
        // Runs after the base has entered the incoming scene. The delay lasts the full duration,
        // and finishAction then starts the hand-over.
        _inScene->runAction(Sequence::createOfTwo(DelayTime::create(_duration), finishAction()));
    }
    void onEnterTransitionDidFinish() override {
        _trace->push_back("transition:enterDone");
        TransitionScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _trace->push_back("transition:exitStart");
        TransitionScene::onExitTransitionDidStart();
    }
    void onExit() override {
        _trace->push_back("transition:exit");
        TransitionScene::onExit();
    }
    void cleanup() override {
        _trace->push_back("transition:cleanup");
        TransitionScene::cleanup();
    }

private:
    Trace* _trace = nullptr;
};

class TransitionSceneTest : public ::testing::Test {
protected:
    // A quarter of a second, so a one-second transition takes 4 steps once its start has been
    // shown.
    static constexpr float kStep = 0.25f;

    void SetUp() override {
        stepper.director()->setWinSize(Size(64, 48));
        out = TracedScene::create("out", &trace);
        in = TracedScene::create("in", &trace);
        in->retain(); // past the frames' pool
        stepper.runWithScene(out);
        stepper.step(kStep);
        // Drops the entries from starting the outgoing scene, so that a test's trace begins with
        // its transition.
        trace.clear();
    }

    void TearDown() override { in->release(); }

    // Steps until the incoming scene runs; the number of steps taken, or -1.
    int stepsUntilRunning(Scene* scene, int most = 40) {
        // Counts from 1, so a positive result means success and callers can check it with a plain
        // comparison against 0.
        for (int i = 1; i <= most; ++i) {
            stepper.step(kStep);
            if (stepper.director()->getRunningScene() == scene) return i;
        }
        return -1;
    }

    // Declared before the stepper and so destroyed after it: scenes let go during the stepper's
    // destruction can still write to the trace.
    Trace trace;
    FrameStepper stepper;
    TracedScene* out = nullptr;
    TracedScene* in = nullptr;
};

TEST_F(TransitionSceneTest, ReplaceHandsOverInTheDocumentedOrder) {
    WaitingTransition* transition = WaitingTransition::create(1, in, &trace);
    ASSERT_NE(transition, nullptr);
    // The outgoing scene is not passed in; the transition takes the one running at the time of its
    // creation.
    EXPECT_EQ(transition->getOutScene(), out);
    EXPECT_TRUE(transition->isInSceneOnTop());
    stepper.director()->replaceScene(transition);
    // Frame 1 enters the transition, frame 2 shows the start, frames 3 to 6 take the second,
    // and finish runs in frame 6; the scheduler hands over from the frames after.
    const int steps = stepsUntilRunning(in);
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 8);
    // The outgoing scene's exit and the incoming one's enterDone come from the transition's own
    // exit, and the outgoing cleanup from its cleanup.
    EXPECT_EQ(trace, (Trace{"transition:enter", "out:exitStart", "in:enter", "transition:enterDone",
                            "transition:exitStart", "transition:exit", "out:exit", "in:enterDone",
                            "transition:cleanup", "out:cleanup"}));
    EXPECT_TRUE(in->isVisible());
    EXPECT_EQ(in->getPosition(), Vec2::ZERO);
}

TEST_F(TransitionSceneTest, PushKeepsTheOutgoingSceneForThePop) {
    out->retain();
    stepper.director()->pushScene(WaitingTransition::create(0.5f, in, &trace));
    ASSERT_GT(stepsUntilRunning(in), 0);
    // The same order as for a replace, but without out:cleanup, since the scene stays on the stack
    // and has to be usable again.
    EXPECT_EQ(trace, (Trace{"transition:enter", "out:exitStart", "in:enter", "transition:enterDone",
                            "transition:exitStart", "transition:exit", "out:exit", "in:enterDone",
                            "transition:cleanup"}));
    EXPECT_TRUE(out->isVisible()); // exited, not cleaned up
    trace.clear();
    stepper.director()->popScene();
    stepper.step(kStep);
    EXPECT_EQ(stepper.director()->getRunningScene(), out);
    EXPECT_EQ(trace, (Trace{"in:exitStart", "in:exit", "in:cleanup", "out:enter", "out:enterDone"}));
    out->release();
}

TEST_F(TransitionSceneTest, NoTouchReachesAnyListenerWhileItRuns) {
    int heard = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        // Returning false leaves the touch unclaimed, so just the began events are counted.
        ++heard;
        return false;
    };
    stepper.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, in);
    TouchInjector touches;
    stepper.director()->replaceScene(WaitingTransition::create(1, in, &trace));
    // After this step the incoming scene has been entered, so the silence that follows is due to
    // the running transition and not to a scene that is not there yet.
    stepper.step(kStep);
    touches.injectTouchBegan(1, 10, 10);
    touches.injectTouchCancelled(1, 10, 10);
    EXPECT_EQ(heard, 0);
    ASSERT_GT(stepsUntilRunning(in), 0);
    touches.injectTouchBegan(2, 10, 10);
    touches.injectTouchCancelled(2, 10, 10);
    EXPECT_EQ(heard, 1);
}

TEST_F(TransitionSceneTest, RefusesNoSceneAndTheRunningScene) {
    EXPECT_EQ(TransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionScene::create(1, out), nullptr);
    EXPECT_EQ(TransitionSceneOriented::create(1, nullptr, 1), nullptr);
    EXPECT_NE(TransitionSceneOriented::create(1, in, 0), nullptr);
}

TEST_F(TransitionSceneTest, LeftBeforeItsHandOverLeavesNothingBehind) {
    bool inDestroyed = false;
    stepper.director()->replaceScene(
        WaitingTransition::create(1, TracedScene::create("early", &trace, &inDestroyed), &trace));
    stepper.steps(2, kStep);
    TracedScene* other = TracedScene::create("other", &trace);
    stepper.director()->replaceScene(other);
    // These 2 seconds exceed the transition's one second, so a finish still pending would have
    // shown itself by now.
    stepper.steps(8, kStep);
    EXPECT_EQ(stepper.director()->getRunningScene(), other);
    EXPECT_TRUE(inDestroyed);
    // A count of exactly 1 rules out both a skipped call and a second one from a late hand-over.
    // The outgoing scene, too, must be cleaned up although the hand-over did not happen.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:exit"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:cleanup"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "out:cleanup"), 1);
}

} // namespace
} // namespace kite::test
