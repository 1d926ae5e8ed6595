/*
 * Tests actions that take effect at once: hiding, toggling, placing, flipping, removing and
 * calling back. The actions run on nodes of the fixture's running scene, and the scene is advanced
 * by frames before the node or the probe records are read.
 */
#include "RunningSceneFixture.h"

#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/InstantActions.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

class InstantActionTest : public RunningScene {};

TEST_F(InstantActionTest, MoveThenHideAndCallInTheFrameTheMoveEnds) {
    Node* node = addNode();
    int calls = 0;
    // Starts as true, so a false value later proves that the callback ran after Hide had done its
    // work.
    bool visibleAtCall = true;
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), Hide::create(), CallFunc::create([&] {
                                         ++calls;
                                         visibleAtCall = node->isVisible();
                                     }),
                                     nullptr));
    // The first frame gives the sequence time 0 whatever its step, so the two quarter-second
    // frames after it end the 0.5 s move exactly.
    frame();
    frame(0.25f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(calls, 0);
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(visibleAtCall);
    frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(InstantActionTest, VisibilityActionsAndTheirReverses) {
    Node* node = addNode();
    node->runAction(ToggleVisibility::create());
    frame();
    EXPECT_FALSE(node->isVisible());
    node->runAction(ToggleVisibility::create()->reverse());
    frame();
    EXPECT_TRUE(node->isVisible());
    node->runAction(Show::create()->reverse());
    frame();
    EXPECT_FALSE(node->isVisible());
    node->runAction(Hide::create()->reverse());
    frame();
    EXPECT_TRUE(node->isVisible());
    // The reverse of Place puts the node at the same point; it does not return it to the origin.
    node->runAction(Place::create(Vec2(3, 4))->reverse());
    frame();
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

TEST_F(InstantActionTest, FlipsReachSpritesOnly) {
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    Node* plain = addNode();
    FlipX* flip = FlipX::create(true);
    sprite->runAction(flip->clone());
    // Reversing a flip negates its flag, so FlipY(false) reversed flips the sprite.
    sprite->runAction(FlipY::create(false)->reverse());
    plain->runAction(FlipX::create(true));
    plain->runAction(FlipY::create(true));
    frame();
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
    sprite->runAction(FlipX::create(true)->reverse());
    frame();
    EXPECT_FALSE(sprite->isFlippedX());
}

TEST_F(InstantActionTest, RemoveSelfWithCleanupDropsTheOtherActions) {
    Node* node = addNode();
    // RemoveSelf takes the node out of the scene, so the test holds its own reference to read the
    // node afterwards.
    node->retain();
    ProbeInterval* other = interval("other", 10);
    node->runAction(other);
    node->runAction(RemoveSelf::create(true));
    frame();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Cleanup drops the 10 s action without calling stop() on it; the record shows only its
    // destruction.
    EXPECT_EQ(records["other"].stops, 0);
    EXPECT_TRUE(records["other"].destroyed);
    node->release();
}

TEST_F(InstantActionTest, CallFuncNGetsTheNodeAndEmptyCallsDoNothing) {
    Node* node = addNode();
    Node* seen = nullptr;
    CallFuncN* call = CallFuncN::create([&](Node* n) { seen = n; });
    node->runAction(call->clone());
    node->runAction(CallFuncN::create(nullptr));
    node->runAction(CallFunc::create(nullptr)->reverse());
    frame();
    EXPECT_EQ(seen, node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

} // namespace
} // namespace kite::test
