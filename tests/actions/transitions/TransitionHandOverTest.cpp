/*
 * Puts each listed transition class through the same situations: a plain replace or push, an
 * interruption midway by another change or by the Director's end, an empty window and refused
 * scenes. A test makes its transition while the red scene runs, passes it to the Director and
 * steps frames of 1/8 s. It then checks the frame of the hand-over, the traced calls, what the
 * recipe left on the scenes, or the pixels. After n steps the actions stand at (n − 2) / 8 s,
 * which tells how far along an interruption falls.
 */
#include "TransitionFixture.h"

#include "2d/nodes/NodeGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kite::test {
namespace {

// Every transition class through the real Director, one fresh window per class.
class EveryTransition : public TransitionTest, public ::testing::WithParamInterface<TransitionCase> {
protected:
    TransitionScene* make(Scene* incoming, float duration = 1) { return GetParam().make(duration, incoming); }

    // The grid nodes the transition keeps, if any.
    static std::vector<NodeGrid*> gridNodes(TransitionScene* transition) {
        // For the other kinds the list is empty and the caller's loop checks nothing.
        if (auto* grid = dynamic_cast<TransitionGridScene*>(transition)) return {grid->getOutGridNode()};
        if (auto* page = dynamic_cast<TransitionPageTurn*>(transition))
            return {page->getInGridNode(), page->getOutGridNode()};
        return {};
    }

    // The step on which finish ran and the one on which `scene` became the running scene.
    std::pair<int, int> stepToTheEnd(TransitionScene* transition, Scene* scene) {
        int finished = -1;
        for (int i = 1; i <= 30; ++i) {
            stepper.step(kStep);
            // The second condition covers a hand-over scheduled and run within one step. Callers
            // that keep no reference to the transition pass null and use only the second number.
            if (finished < 0 && (handOverScheduled(transition) || director()->getRunningScene() == scene))
                finished = i;
            if (director()->getRunningScene() == scene) return {finished, i};
        }
        return {finished, -1};
    }

    bool onlyIncomingShows() {
        // Nine points, x of 1, 32 and 62 with y of 1, 24 and 46, so a shifted scene or a strip
        // left along an edge shows up.
        for (int x : {1, kWidth / 2, kWidth - 2}) {
            for (int y : {1, kHeight / 2, kHeight - 2}) {
                if (pixel(x, y) != kBluePixel) return false;
            }
        }
        return true;
    }

    // The test keeps no reference, so the scene is deleted once the Director and the transition
    // let go, which `destroyed` reports.
    TracedScene* early(bool* destroyed) {
        return painted(TracedScene::create("early", &trace, destroyed), Color4B(0, 255, 0, 255));
    }
};

// Entered on step 1, the recipe's actions take their first step (time 0) on step 2 and reach
// the duration of 1 s on step 10, where finish runs; the scheduler hands over one pass later.
constexpr int kFinishStep = 10;
constexpr int kRunningStep = 11;

TEST_P(EveryTransition, ReplacementHandsOverOnItsFrameInTheDocumentedOrder) {
    TransitionScene* transition = make(in);
    ASSERT_NE(transition, nullptr);
    // Kept past the hand-over, because its children and grids are looked at after the Director has
    // dropped it.
    transition->retain();
    EXPECT_EQ(transition->getOutScene(), out);
    EXPECT_EQ(transition->isInSceneOnTop(), GetParam().inSceneOnTop);
    director()->replaceScene(transition);
    EXPECT_EQ(stepToTheEnd(transition, in), std::make_pair(kFinishStep, kRunningStep));
    // The incoming scene enters before the outgoing one exits, so both run during the recipe. The
    // cleanup comes because nothing will return to `out`.
    EXPECT_EQ(trace, (Trace{"out:exitStart", "in:enter", "out:exit", "in:enterDone", "out:cleanup"}));
    // Recipes may hide, move, scale or turn a scene, so the incoming one must end at its defaults.
    EXPECT_TRUE(in->isVisible());
    EXPECT_EQ(in->getPosition(), Vec2::ZERO);
    EXPECT_EQ(in->getScale(), 1.0f);
    EXPECT_EQ(in->getRotation(), 0.0f);
    EXPECT_EQ(transition->getChildByTag(kTransitionFadeLayerTag), nullptr);
    EXPECT_EQ(transition->getChildByTag(kTransitionProgressTag), nullptr);
    for (NodeGrid* grid : gridNodes(transition)) {
        EXPECT_EQ(grid->getTarget(), nullptr);
        EXPECT_EQ(grid->getNumberOfRunningActions(), 0);
    }
    transition->release();
    stepper.step(kStep);
    EXPECT_TRUE(onlyIncomingShows());
}

TEST_P(EveryTransition, PushKeepsTheOutgoingSceneForThePop) {
    director()->pushScene(make(in));
    EXPECT_EQ(stepToTheEnd(nullptr, in).second, kRunningStep);
    // No out:cleanup, unlike after a replace: the scene waits on the stack.
    EXPECT_EQ(trace, (Trace{"out:exitStart", "in:enter", "out:exit", "in:enterDone"}));
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->getPosition(), Vec2::ZERO);
    trace.clear();
    director()->popScene();
    stepper.steps(2, kStep);
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_EQ(trace, (Trace{"in:exitStart", "in:exit", "in:cleanup", "out:enter", "out:enterDone"}));
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kRedPixel);
}

TEST_P(EveryTransition, ReplacedMidwayLeavesNothingBehind) {
    bool earlyDestroyed = false;
    director()->replaceScene(make(early(&earlyDestroyed)));
    // Five steps reach 0.375 s, before the middle, where a fade still shows the outgoing scene.
    stepper.steps(5, kStep);
    director()->replaceScene(in);
    stepper.steps(4, kStep);
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_TRUE(in->isRunning());
    EXPECT_TRUE(earlyDestroyed);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:exit"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:cleanup"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "out:cleanup"), 1);
    // The recipe may run actions on the outgoing scene, and the cut must stop them.
    EXPECT_EQ(out->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(onlyIncomingShows());
}

TEST_P(EveryTransition, PushedAndReplacedMidwayTheOutgoingSceneReturnsAsItWas) {
    bool earlyDestroyed = false;
    director()->pushScene(make(early(&earlyDestroyed)));
    // Seven steps reach 0.625 s, past the middle, where a fade has already hidden the outgoing
    // scene. The checks after the pop show that this was undone.
    stepper.steps(7, kStep);
    director()->replaceScene(in);
    stepper.steps(2, kStep);
    EXPECT_TRUE(earlyDestroyed);
    director()->popScene();
    stepper.steps(12, kStep);
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "out:cleanup"), 0);
    EXPECT_EQ(out->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->getPosition(), Vec2::ZERO);
    EXPECT_EQ(out->getScale(), 1.0f);
    EXPECT_EQ(out->getRotation(), 0.0f);
    for (int x : {1, kWidth / 2, kWidth - 2}) EXPECT_EQ(pixel(x, kHeight / 2), kRedPixel) << x;
}

TEST_P(EveryTransition, ReplacedMidwayByAnotherOfItsKindThatHandsOverItsScene) {
    bool earlyDestroyed = false;
    director()->replaceScene(make(early(&earlyDestroyed)));
    stepper.steps(5, kStep);
    // Made while the first one still runs, so its outgoing scene is that transition and not `out`.
    TransitionScene* second = make(in);
    ASSERT_NE(second, nullptr);
    director()->replaceScene(second);
    EXPECT_GT(stepsUntilRunning(in), 0);
    EXPECT_TRUE(in->isRunning());
    EXPECT_TRUE(earlyDestroyed);
    for (const char* call : {"early:enter", "early:exit", "early:cleanup", "in:enter", "in:enterDone",
                             "out:exit", "out:cleanup"})
        EXPECT_EQ(std::count(trace.begin(), trace.end(), call), 1) << call;
    stepper.step(kStep);
    EXPECT_TRUE(onlyIncomingShows());
}

TEST_P(EveryTransition, PushedAndPoppedMidwayTheOutgoingSceneRunsAgain) {
    bool earlyDestroyed = false;
    // At 8 points a second it moves 1 point a frame. It covers y from 24 to 32, clear of the row
    // at y 8 read below.
    Sprite* sprite = addMovingSprite(out, 0, 24, 8);
    director()->pushScene(make(early(&earlyDestroyed)));
    stepper.steps(5, kStep);
    director()->popScene();
    stepper.steps(2, kStep);
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_TRUE(out->isRunning());
    EXPECT_TRUE(earlyDestroyed);
    const float x = sprite->getPositionX();
    // Paused actions would leave x as it was, so this frame shows that they were resumed.
    stepper.step(kStep);
    EXPECT_GT(sprite->getPositionX(), x);
    for (int px : {1, kWidth / 2, kWidth - 2}) EXPECT_EQ(pixel(px, 8), kRedPixel) << px;
}

TEST_P(EveryTransition, DirectorEndedMidway) {
    bool earlyDestroyed = false;
    director()->replaceScene(make(early(&earlyDestroyed)));
    stepper.steps(5, kStep);
    stepper.purge();
    EXPECT_TRUE(earlyDestroyed);
    // No hand-over will come any more, so the purge itself has to take the incoming scene out, and
    // just once.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:exit"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "early:cleanup"), 1);
}

TEST_P(EveryTransition, WindowWithoutAreaStillFinishesOnTime) {
    // Set before the transition is made, so that its set-up already meets the empty size; the
    // timing must not depend on it.
    director()->setWinSize(Size(0, 0));
    TransitionScene* transition = make(in);
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    EXPECT_EQ(stepToTheEnd(nullptr, in).second, kRunningStep);
}

TEST_P(EveryTransition, RefusesNoSceneAndTheRunningScene) {
    // The null result is the refusal. `out` has been running since SetUp, so it cannot be its own
    // successor.
    EXPECT_EQ(make(nullptr), nullptr);
    EXPECT_EQ(make(out), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Transitions, EveryTransition, ::testing::ValuesIn(allTransitions()),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kite::test
