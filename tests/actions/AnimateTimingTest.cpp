/*
 * Drives Animate mostly by hand with update(t), t running from 0 to 1 over all loops, and compares
 * the frames the sprite recorded with the expected indices. The table covers split times, loops
 * and a zero delay. The tests after it check null input, edits to the animation after the action
 * is made, a target that is not a sprite, and what reverse, clone and setAnimation share, copy or
 * retain.
 */
#include "AnimateFixture.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using Shown = std::vector<std::vector<int>>;

struct TimingCase {
    const char* name;
    std::vector<float> units;
    float delayPerUnit;
    unsigned loops;
    float expectedDuration;
    std::vector<float> updates;
    Shown expectedShown; // the frames set by each update, in order
};

const TimingCase kTimingCases[] = {
    {"SplitTimesFollowTheDelayUnits",
     {1, 2, 1},
     0.1f,
     1,
     0.4f,
     {0.0f, 0.24f, 0.25f, 0.74f, 0.75f, 1.0f},
     {{0}, {}, {1}, {}, {2}, {}}},
    {"NewLoopStartsAgainAtTheFirstFrame",
     {1, 2, 1},
     0.1f,
     2,
     0.8f,
     {0.0f, 0.4f, 0.6f, 1.0f},
     {{0}, {1, 2}, {0}, {1, 2}}},
    {"OneUpdateShowsEveryFrameItCovers", {1, 2, 1}, 0.1f, 1, 0.4f, {0.0f, 1.0f}, {{0}, {1, 2}}},
    {"JumpOverALoopStartsOnlyTheNextOne", {1, 1}, 0.5f, 3, 3.0f, {0.0f, 0.9f, 1.0f}, {{0}, {0, 1}, {}}},
    {"ZeroDelayShowsNothing", {1, 1, 1}, 0.0f, 1, FLT_EPSILON, {0.0f, 0.5f, 1.0f}, {{}, {}, {}}},
};

class AnimateTiming : public AnimateTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AnimateTiming, UpdatesShowTheFramesWhoseTimeHasCome) {
    const TimingCase& c = GetParam();
    Animate* animate = Animate::create(animation(c.units, c.delayPerUnit, c.loops));
    EXPECT_FLOAT_EQ(animate->getDuration(), c.expectedDuration);
    animate->startWithTarget(sprite);
    Shown shown;
    for (float t : c.updates) {
        animate->update(t);
        // takeShown empties the record, so each entry holds the frames of one update alone.
        shown.push_back(takeShown());
    }
    EXPECT_EQ(shown, c.expectedShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimateTiming, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimateTest, NoAnimationMakesNoAction) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Animate animate;
    EXPECT_FALSE(animate.initWithAnimation(nullptr));
}

// The action goes by the two frames it was created with, so even t = 1 stops at frame 1.
TEST_F(AnimateTest, FramesAddedAfterCreationAreNeverReached) {
    Animation* anim = animation({1, 1}, 0.1f);
    Animate* animate = Animate::create(anim);
    anim->addSpriteFrame(frames[2]);
    anim->addSpriteFrame(frames[3]);
    animate->startWithTarget(sprite);
    animate->update(0.0f);
    animate->update(1.0f);
    EXPECT_EQ(takeShown(), (std::vector<int>{0, 1}));
    EXPECT_EQ(displayed(), 1);
}

TEST_F(AnimateTest, FramesRemovedAfterCreationAreNotReadEither) {
    Animation* anim = animation({1, 1, 1}, 0.1f);
    Animate* animate = Animate::create(anim);
    Vector<AnimationFrame*> fewer;
    fewer.pushBack(anim->getFrames().at(0));
    // The action was made for three frames and now meets a list of one; update has to stop at the
    // shorter.
    anim->setFrames(fewer);
    animate->startWithTarget(sprite);
    animate->update(1.0f);
    EXPECT_EQ(takeShown(), (std::vector<int>{0}));
}

TEST_F(AnimateTest, TargetThatIsNotASpriteOnlyTakesItsTime) {
    Animation* anim = animation({1, 1}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    Node* plain = Node::create();
    plain->onEnter();
    Animate* animate = Animate::create(anim);
    plain->runAction(animate);
    int frames = 0;
    // The cap of 100 ends the loop if the action never finishes.
    while (plain->getNumberOfRunningActions() > 0 && frames < 100) {
        director()->getActionManager()->update(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, 2); // the dropped first step, then one past the 0.2 s
    EXPECT_EQ(animate->getTarget(), nullptr);
    plain->onExit();
}

TEST_F(AnimateTest, ReverseClonesTheFramesInOppositeOrder) {
    Animation* anim = animation({1, 2, 3}, 0.25f, 2);
    anim->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(anim);
    Animate* reversed = animate->reverse();
    ASSERT_NE(reversed, nullptr);
    Animation* back = reversed->getAnimation();
    EXPECT_FLOAT_EQ(reversed->getDuration(), animate->getDuration());
    EXPECT_EQ(back->getLoops(), 2u);
    EXPECT_EQ(back->getDelayPerUnit(), 0.25f);
    EXPECT_TRUE(back->getRestoreOriginalFrame());
    ASSERT_EQ(back->getFrames().size(), 3u);
    // Units 1, 2, 3 become 3, 2, 1. The AnimationFrames are new objects, so their contents are
    // compared.
    for (size_t i = 0; i < 3; ++i) {
        const AnimationFrame* original = anim->getFrames().at(2 - i);
        const AnimationFrame* copy = back->getFrames().at(i);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->getDelayUnits(), original->getDelayUnits());
        EXPECT_EQ(copy->getSpriteFrame()->getRect(), original->getSpriteFrame()->getRect());
    }

    reversed->startWithTarget(sprite);
    reversed->update(0.0f);
    EXPECT_EQ(displayed(), 2);
    EXPECT_EQ(reversed->getTag(), Action::INVALID_TAG);
}

TEST_F(AnimateTest, ClonePlaysTheSameFramesOnItsOwnAnimation) {
    Animation* anim = animation({1, 1}, 0.1f);
    Animate* animate = Animate::create(anim);
    animate->setTag(3);
    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), anim);
    // Unlike reverse, clone shares the AnimationFrame objects; only the Animation around them is
    // new.
    EXPECT_EQ(copy->getAnimation()->getFrames().at(1), anim->getFrames().at(1));
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.2f);
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    copy->startWithTarget(sprite);
    copy->update(1.0f);
    EXPECT_EQ(takeShown(), (std::vector<int>{0, 1}));
}

TEST_F(AnimateTest, SetAnimationKeepsOneReferenceToTheHeldAnimation) {
    Animation* first = animation({1}, 0.1f);
    Animation* second = animation({1}, 0.1f);
    Animate* animate = Animate::create(first);
    // One reference comes from create and one from the action. Setting the held animation again
    // leaves 2; replacing it gives the action's reference back.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    animate->setAnimation(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    animate->setAnimation(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
}

} // namespace
} // namespace kite::test
