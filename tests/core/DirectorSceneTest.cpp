/*
 * Drives scene changes through the Director and compares the exact order of enter, exit, cleanup,
 * visit and delete calls that the scenes log into a shared list. A push, pop or replace only names
 * the next scene; the switch itself comes in the next frame, after the scheduler's callbacks and
 * before the visit. The tests therefore make a request, step one frame and then compare the list.
 * Ending the Director waits for the next tick as well, which purges it instead of drawing.
 */
#include "base/Scheduler.h"
#include "core/Director.h"
#include "support/CallRecorder.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace kite {
namespace {

using test::Calls;
using test::FrameStepper;
using test::ProbeScene;

// Scene "A" runs; calls made on the scenes are recorded.
class DirectorSceneTest : public ::testing::Test {
public:
    void SetUp() override {
        stepper.runWithScene(scene("A"));
        // Brings A in. Its own enter and visit calls are then cleared so that they do not show up
        // in the expected lists.
        stepper.step();
        calls.clear();
    }

    ProbeScene* scene(const char* name) { return ProbeScene::create(name, &calls); }
    Director* director() { return stepper.director(); }
    std::string running() {
        // The cast is unchecked, so tests on this fixture may run ProbeScene objects only.
        auto* scene = static_cast<ProbeScene*>(director()->getRunningScene());
        return scene ? scene->name() : "";
    }

    Calls calls; // outlives the stepper, which purges the Director
    // Destroyed before calls, because members go in reverse order of declaration; scenes deleted
    // by the purge can still log.
    FrameStepper stepper;
};

TEST(DirectorFirstScene, EntersAtTheFirstDrawnFrame) {
    Calls calls;
    FrameStepper stepper;
    Director* director = stepper.director();
    // Only queues the scene: until a frame is drawn it gets no calls and getRunningScene() stays
    // null.
    director->runWithScene(ProbeScene::create("A", &calls));
    stepper.tick(); // the tick after the start has no time step
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(director->getRunningScene(), nullptr);

    stepper.step();
    EXPECT_EQ(calls, (Calls{"A.onEnter", "A.onEnterTransitionDidFinish", "A.visit"}));
    EXPECT_NE(director->getRunningScene(), nullptr);
}

// One row of the table below: what to do, and the calls, running scene and cleanup flag that must
// follow.
struct StackCase {
    const char* name;
    // Run before the operation and followed by one frame; its calls are not checked.
    std::function<void(DirectorSceneTest&)> setup;
    std::function<void(DirectorSceneTest&)> operation;
    // Calls made by the operation and the next frame.
    Calls calls;
    const char* running;
    // Whether the latest switch cleaned up the scene it left: false after a push, true after a pop
    // or replace. A request that does nothing leaves the earlier value.
    bool sendCleanup;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes, so
// it must stay in the namespace of StackCase.
void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectorStackTest : public DirectorSceneTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(DirectorStackTest, SwitchesAtTheNextFrame) {
    const StackCase& c = GetParam();
    // An empty function tests as false; such a case starts with A alone on the stack.
    if (c.setup) {
        c.setup(*this);
        stepper.step();
        calls.clear();
    }
    c.operation(*this);
    stepper.step();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(running(), c.running);
    EXPECT_EQ(director()->isSendCleanupToScene(), c.sendCleanup);
}

// A scene that is pushed over stays in the stack, so it exits without cleanup or deletion. A scene
// that leaves the stack gets both.
const StackCase kStackCases[] = {
    {"PushKeepsTheOldSceneWithoutCleanup",
     nullptr,
     [](DirectorSceneTest& t) { t.director()->pushScene(t.scene("B")); },
     {"A.onExitTransitionDidStart", "A.onExit", "B.onEnter", "B.onEnterTransitionDidFinish", "B.visit"},
     "B",
     false},
    {"PopReturnsToTheSceneBelowAndCleansUpTheTop",
     [](DirectorSceneTest& t) { t.director()->pushScene(t.scene("B")); },
     [](DirectorSceneTest& t) { t.director()->popScene(); },
     {"B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "B.deleted", "A.onEnter",
      "A.onEnterTransitionDidFinish", "A.visit"},
     "A",
     true},
    {"ReplaceCleansUpAndReleasesTheOldScene",
     nullptr,
     [](DirectorSceneTest& t) { t.director()->replaceScene(t.scene("B")); },
     {"A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.deleted", "B.onEnter",
      "B.onEnterTransitionDidFinish", "B.visit"},
     "B",
     true},
    {"SecondReplaceCleansUpThePendingScene",
     nullptr,
     [](DirectorSceneTest& t) {
         t.director()->replaceScene(t.scene("B"));
         // B is still pending and has never entered, so it is cleaned up without exit calls. It is
         // deleted only after C's visit, because a scene created in this frame is held until the
         // frame is over.
         t.director()->replaceScene(t.scene("C"));
     },
     {"B.cleanup", "A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.deleted", "C.onEnter",
      "C.onEnterTransitionDidFinish", "C.visit", "B.deleted"},
     "C",
     true},
    {"ReplaceWithThePendingSceneDoesNothing",
     nullptr,
     [](DirectorSceneTest& t) {
         ProbeScene* b = t.scene("B");
         t.director()->replaceScene(b);
         // B must not be treated as a replaced pending scene, or it would be cleaned up before it
         // enters.
         t.director()->replaceScene(b);
     },
     {"A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.deleted", "B.onEnter",
      "B.onEnterTransitionDidFinish", "B.visit"},
     "B",
     true},
    {"PopToRootCleansUpEverySceneAbove",
     [](DirectorSceneTest& t) {
         t.director()->pushScene(t.scene("B"));
         // Both pushes fall in one frame, so only C enters. That is why B is later cleaned up
         // without exit calls, while C exits first.
         t.director()->pushScene(t.scene("C"));
     },
     [](DirectorSceneTest& t) { t.director()->popToRootScene(); },
     {"B.cleanup", "B.deleted", "C.onExitTransitionDidStart", "C.onExit", "C.cleanup", "C.deleted",
      "A.onEnter", "A.onEnterTransitionDidFinish", "A.visit"},
     "A",
     true},
    {"PushThenPopToRootInOneFrameExitsTheRunningSceneOnce",
     [](DirectorSceneTest& t) { t.director()->pushScene(t.scene("B")); },
     [](DirectorSceneTest& t) {
         t.director()->pushScene(t.scene("C"));
         // C was never entered and only needs its cleanup; B is still the running scene and goes
         // through the normal exit in the next frame.
         t.director()->popToRootScene();
     },
     {"C.cleanup", "B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "B.deleted", "A.onEnter",
      "A.onEnterTransitionDidFinish", "A.visit", "C.deleted"},
     "A",
     true},
    {"PopToALevelAtTheDepthDoesNothing",
     [](DirectorSceneTest& t) { t.director()->pushScene(t.scene("B")); },
     [](DirectorSceneTest& t) {
         // The stack holds A and B, so 2 is the present depth and 5 lies beyond it; neither leaves
         // anything to pop.
         t.director()->popToSceneStackLevel(2);
         t.director()->popToSceneStackLevel(5);
     },
     {"B.visit"},
     "B",
     false},
};

INSTANTIATE_TEST_SUITE_P(Director, DirectorStackTest, ::testing::ValuesIn(kStackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorSceneTest, SwitchComesAfterTheSchedulerTickAndBeforeTheVisit) {
    int key = 0;
    director()->getScheduler()->schedulePerFrame(
        [this](float) {
            calls.push_back("update");
            // Asks for the switch in the middle of a tick. The same frame carries it out, so B is
            // visited and A is not.
            if (running() == "A") director()->replaceScene(scene("B"));
        },
        &key, 0, false);
    stepper.step();
    EXPECT_EQ(calls, (Calls{"update", "A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.deleted",
                            "B.onEnter", "B.onEnterTransitionDidFinish", "B.visit"}));
    // The callback holds this and is registered under the address of a local, so it must go before
    // the test returns.
    director()->getScheduler()->unscheduleUpdate(&key);
}

TEST_F(DirectorSceneTest, ASceneReplacedUnderTheTopGoesAndItsReplacementComesBackOnPop) {
    Scene* a = director()->getRunningScene();
    ProbeScene* b = scene("B");
    director()->pushScene(b);
    // The pushed scene counts as next only until the frame that enters it; after that the value is
    // null again.
    EXPECT_EQ(director()->getNextScene(), b);
    stepper.step();
    EXPECT_EQ(director()->getNextScene(), nullptr);
    calls.clear();

    ProbeScene* c = scene("C");
    director()->replaceSceneUnderTop(b, c); // the top stays
    // Takes effect at once, without a frame. A left the screen at the push, so it is deleted with
    // no further calls, and the pointer a is dead from here on.
    director()->replaceSceneUnderTop(a, c); // the stack held A alone
    EXPECT_EQ(calls, (Calls{"A.deleted"}));
    EXPECT_TRUE(director()->isSceneInStack(b));
    EXPECT_TRUE(director()->isSceneInStack(c));
    // The scene below is now C, which enters for the first time here.
    director()->popScene();
    stepper.step();
    EXPECT_EQ(calls, (Calls{"A.deleted", "B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "B.deleted",
                            "C.onEnter", "C.onEnterTransitionDidFinish", "C.visit"}));
}

struct EndingCase {
    const char* name;
    std::function<void(Director*)> operation;
};

class DirectorEndingTest : public DirectorSceneTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DirectorEndingTest, NextTickPurgesInsteadOfDrawing) {
    director()->pushScene(scene("B"));
    stepper.step();
    calls.clear();
    int key = 0;
    // Would log "update" if the ending tick still ran the scheduler; the expected list has no such
    // entry.
    director()->getScheduler()->schedulePerFrame([this](float) { calls.push_back("update"); }, &key, 0,
                                                 false);

    GetParam().operation(director());
    ASSERT_TRUE(Director::hasInstance()); // nothing happens before the tick
    stepper.step();
    EXPECT_FALSE(Director::hasInstance());
    // The running scene exits and is cleaned up; the stack lets go of every scene.
    Calls expected{"B.onExit", "B.cleanup", "A.deleted", "B.deleted"};
    // Unlike a switch, the purge sends no onExitTransitionDidStart, and no scene enters or is
    // visited.
    EXPECT_EQ(calls, expected);
}

// Popping to level zero leaves no scene to run, so it must end the Director just as end() does.
const EndingCase kEndingCases[] = {
    {"End", [](Director* d) { d->end(); }},
    {"PopToLevelZero", [](Director* d) { d->popToSceneStackLevel(0); }},
};

INSTANTIATE_TEST_SUITE_P(Director, DirectorEndingTest, ::testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorSceneTest, PoppingTheLastSceneEndsTheDirector) {
    // A is alone on the stack, so this pop asks for the end instead of a switch; A keeps running
    // until the tick.
    director()->popScene();
    ASSERT_TRUE(Director::hasInstance());
    stepper.step();
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(calls, (Calls{"A.onExit", "A.cleanup", "A.deleted"}));
}

} // namespace
} // namespace kite
