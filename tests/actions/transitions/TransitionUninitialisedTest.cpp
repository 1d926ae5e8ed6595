/*
 * Checks transitions at the edges of their initialisation: made by the default constructor alone,
 * initialised twice, or initialised again after they have started. The parameterised test runs the
 * classes in kBareTransitions as plain scenes and calls finish and hideOutShowIn on them, which
 * must neither schedule a hand-over nor need the absent scenes. The remaining tests follow
 * reference counts and the scenes held across repeated calls of initWithDuration.
 */
#include "TransitionFixture.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// One transition class made by its default constructor (autoreleased), as scripts' new does.
struct BareTransition {
    std::string name;
    // A plain function pointer is enough, because the lambda in bareTransition captures nothing.
    TransitionScene* (*make)();
};

inline void PrintTo(const BareTransition& c, std::ostream* os) {
    *os << c.name;
}

template <class T>
BareTransition bareTransition(const char* name) {
    return {name, []() -> TransitionScene* {
                auto* t = new T();
                // Gives the creating reference to the pool, so the transition has to reach the
                // Director before a step drains it.
                t->autorelease();
                return t;
            }};
}

const BareTransition kBareTransitions[] = {
    bareTransition<TransitionScene>("Scene"),
    bareTransition<TransitionSceneOriented>("SceneOriented"),
    bareTransition<TransitionRotoZoom>("RotoZoom"),
    bareTransition<TransitionJumpZoom>("JumpZoom"),
    bareTransition<TransitionMoveInL>("MoveInL"),
    bareTransition<TransitionMoveInB>("MoveInB"),
    bareTransition<TransitionSlideInL>("SlideInL"),
    bareTransition<TransitionSlideInT>("SlideInT"),
    bareTransition<TransitionShrinkGrow>("ShrinkGrow"),
    bareTransition<TransitionFlipX>("FlipX"),
    bareTransition<TransitionZoomFlipAngular>("ZoomFlipAngular"),
    bareTransition<TransitionFade>("Fade"),
    bareTransition<TransitionCrossFade>("CrossFade"),
    bareTransition<TransitionTurnOffTiles>("TurnOffTiles"),
    bareTransition<TransitionSplitCols>("SplitCols"),
    bareTransition<TransitionSplitRows>("SplitRows"),
    bareTransition<TransitionFadeTR>("FadeTR"),
    bareTransition<TransitionFadeDown>("FadeDown"),
    bareTransition<TransitionPageTurn>("PageTurn"),
    bareTransition<TransitionProgress>("Progress"),
    bareTransition<TransitionProgressRadialCW>("ProgressRadialCW"),
    bareTransition<TransitionProgressInOut>("ProgressInOut"),
};

// A transition never initialised has no scenes: the Director runs it as a plain empty scene.
class UninitialisedTransition : public TransitionTest,
                                public ::testing::WithParamInterface<BareTransition> {};

TEST_P(UninitialisedTransition, RunsAsAnEmptySceneWithoutAHandOver) {
    TransitionScene* transition = GetParam().make();
    // Called before the transition is entered and again below while it runs, since either moment
    // has to be harmless without scenes.
    transition->finish();
    transition->hideOutShowIn();
    director()->replaceScene(transition);
    // Long enough for a wrongly scheduled hand-over to take place, so the running scene is still
    // the transition for a reason.
    stepper.steps(20, kStep);
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_FALSE(handOverScheduled(transition));
    // The outgoing scene left as for any plain scene.
    EXPECT_EQ(trace, (Trace{"out:exitStart", "out:exit", "out:cleanup"}));
    // Opaque black in the middle of the window: the transition draws nothing of its own.
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Pixel{0, 0, 0, 255}));
    transition->finish();
    transition->hideOutShowIn();
    stepper.step(kStep);
    EXPECT_EQ(director()->getRunningScene(), transition);
    trace.clear();
    director()->replaceScene(in);
    stepper.step(kStep);
    EXPECT_EQ(director()->getRunningScene(), in);
    // Leaving the bare transition adds no entry for the old outgoing scene; it has none to pass
    // its exit or cleanup to.
    EXPECT_EQ(trace, (Trace{"in:enter", "in:enterDone"}));
    stepper.step(kStep);
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kBluePixel);
}

INSTANTIATE_TEST_SUITE_P(Classes, UninitialisedTransition, ::testing::ValuesIn(kBareTransitions),
                         [](const auto& info) { return info.param.name; });

using TransitionReinit = TransitionTest;

// A second initWithDuration lets go of the first one's scenes.
TEST_F(TransitionReinit, SecondInitReleasesTheFirstScenes) {
    Scene* other = Scene::create();
    other->retain();
    // The counts are compared with these starting values and not with fixed numbers, because the
    // fixture and the Director hold references too.
    const unsigned inRefs = in->getReferenceCount(), otherRefs = other->getReferenceCount();
    const unsigned outRefs = out->getReferenceCount();
    for (TransitionScene* transition :
         {static_cast<TransitionScene*>(new TransitionFade()),
          static_cast<TransitionScene*>(new TransitionPageTurn()), new TransitionScene()}) {
        // Called through the base pointer, so the page turn is initialised by the two-argument
        // version as well.
        EXPECT_TRUE(transition->initWithDuration(1, in));
        EXPECT_EQ(in->getReferenceCount(), inRefs + 1);
        EXPECT_EQ(out->getReferenceCount(), outRefs + 1);
        EXPECT_TRUE(transition->initWithDuration(2, other));
        EXPECT_EQ(in->getReferenceCount(), inRefs);
        EXPECT_EQ(out->getReferenceCount(), outRefs + 1); // the same outgoing scene, kept once
        EXPECT_EQ(other->getReferenceCount(), otherRefs + 1);
        EXPECT_EQ(transition->getInScene(), other);
        // Gives back the reference from new, the sole one here, so the transition is destroyed and
        // must let go of both scenes.
        transition->release();
        EXPECT_EQ(other->getReferenceCount(), otherRefs);
        EXPECT_EQ(out->getReferenceCount(), outRefs);
    }
    other->release();
}

// Once it has started, its scenes are in use: a new init is refused and changes nothing.
TEST_F(TransitionReinit, RefusedOnceStarted) {
    Scene* other = Scene::create();
    other->retain();
    TransitionPageTurn* turn = TransitionPageTurn::create(1, in, true);
    ASSERT_NE(turn, nullptr);
    // Keeps the page turn alive past its hand-over, as the last init is tried after the Director
    // has moved on.
    turn->retain();
    director()->replaceScene(turn);
    stepper.step(kStep);
    EXPECT_FALSE(turn->initWithDuration(1, other, false));
    // The qualified name reaches the base version directly, so the refusal is checked there too
    // and not just in the three-argument one.
    EXPECT_FALSE(turn->TransitionScene::initWithDuration(1, other));
    EXPECT_EQ(turn->getInScene(), in);
    // The transition was created with true and the refused calls passed false, so a changed value
    // here would show that a refused init had still written something.
    EXPECT_TRUE(turn->isInSceneOnTop());
    EXPECT_GT(stepsUntilRunning(in), 0);
    EXPECT_FALSE(turn->initWithDuration(1, other, false));
    turn->release();
    other->release();
}

} // namespace
} // namespace kite::test
