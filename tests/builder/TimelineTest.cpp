// Timeline data (sequences, tracks, keyframes) and the timeline's own actions.
#include "TimelineFixture.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/MoveActions.h"
#include "renderer/Texture2D.h"
#include "support/CountedRef.h"
#include "support/RawTexture.h"

namespace kite::test {
namespace {

using builder::KBEaseInstant;
using builder::KBKeyframe;
using builder::KBRotateTo;
using builder::KBRotateXTo;
using builder::KBRotateYTo;
using builder::KBSequence;
using builder::KBSequenceProperty;
using builder::KBSetSpriteFrame;
using builder::KBSoundEffect;

// The helper sets the chained id to -1, so the test sets 0 itself, and a null name must read back
// as an empty string. The objects made with new are not autoreleased, hence the release after each
// group of checks.
TEST(TimelineDataTest, DefaultsAsTheReaderFindsThem) {
    KBSequence* s = sequence(nullptr, 0, 0);
    s->setChainedSequenceId(0);
    EXPECT_STREQ(s->getName(), "");
    EXPECT_EQ(s->getSequenceId(), 0);
    EXPECT_EQ(s->getCallbackChannel(), nullptr);
    auto fresh = new KBSequence();
    EXPECT_EQ(fresh->getChainedSequenceId(), 0);
    EXPECT_EQ(fresh->getDuration(), 0.0f);
    fresh->release();
    auto* k = new KBKeyframe();
    EXPECT_TRUE(k->getValue().isNull());
    EXPECT_EQ(k->getEasingType(), static_cast<int>(KBKeyframe::EasingType::INSTANT));
    EXPECT_EQ(k->getObject(), nullptr);
    k->release();
    auto* p = new KBSequenceProperty();
    EXPECT_TRUE(p->getKeyframes().empty());
    EXPECT_EQ(p->getType(), 0);
    p->release();
}

// Follows reference counts through replacement and destruction. Each CountedRef adds its number to
// deaths when it is destroyed, so the vector shows both which object went and in what order.
TEST(TimelineDataTest, HeldObjectsGoWithTheirHolder) {
    std::vector<int> deaths;
    auto* object = new CountedRef(&deaths, 1);
    auto* k = new KBKeyframe();
    k->setObject(object);
    k->setObject(object); // the same object again stays held once
    // The creator's reference goes here, so the count of 1 that remains is the keyframe's. Had the
    // second setObject retained again, it would be 2.
    object->release();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    auto* second = new CountedRef(&deaths, 2);
    // Replacing the object drops the keyframe's reference to the first one, its last, so 1 enters
    // deaths at once; the second follows only when the keyframe itself goes.
    k->setObject(second);
    second->release();
    EXPECT_EQ(deaths, std::vector<int>{1});
    k->release();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2}));

    auto* callbacks = new KBSequenceProperty();
    auto* sounds = new KBSequenceProperty();
    auto* s = new KBSequence();
    s->setCallbackChannel(callbacks);
    s->setSoundChannel(sounds);
    s->setSoundChannel(sounds);
    // Each channel counts 2, the test's reference and the sequence's. Setting the callback channel
    // to null gives one back immediately, while the sound channel's is given back when the
    // sequence is destroyed.
    EXPECT_EQ(callbacks->getReferenceCount(), 2u);
    EXPECT_EQ(sounds->getReferenceCount(), 2u);
    s->setCallbackChannel(nullptr);
    EXPECT_EQ(callbacks->getReferenceCount(), 1u);
    s->release();
    EXPECT_EQ(sounds->getReferenceCount(), 1u);
    callbacks->release();
    sounds->release();
}

class TimelineActionTest : public TimelineTest {};

// Checks that the three rotation actions interpolate plainly between the start and target angles,
// even where a turn through 360 would be shorter. The table pairs each action's factory with the
// getter and setter of the property it drives, so one loop body covers all three.
TEST_F(TimelineActionTest, RotationsGoStraightWithoutWrapping) {
    struct Case {
        const char* name;
        ActionInterval* (*make)(float, float);
        float (Node::*read)() const;
        void (Node::*write)(float);
    } cases[] = {
        {"rotation", [](float d, float a) -> ActionInterval* { return KBRotateTo::create(d, a); },
         &Node::getRotation, &Node::setRotation},
        {"rotationX", [](float d, float a) -> ActionInterval* { return KBRotateXTo::create(d, a); },
         &Node::getRotationSkewX, &Node::setRotationSkewX},
        {"rotationY", [](float d, float a) -> ActionInterval* { return KBRotateYTo::create(d, a); },
         &Node::getRotationSkewY, &Node::setRotationSkewY},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        scene->addChild(node);
        (node->*c.write)(350.0f);
        ActionInterval* action = c.make(1.0f, 10.0f);
        // The test still clones the action after it has finished and the node has let go of it, so
        // it needs a reference of its own.
        action->retain();
        EXPECT_EQ(action->reverse(), nullptr) << c.name;
        node->runAction(action);
        stepper.step(); // the first tick after a start is the start
        // Halfway from 350 to 10 is 350 + (10 - 350) * 0.5 = 180. The short way round would be
        // near 0 or 360 at this point.
        advance(0.5f);
        EXPECT_NEAR((node->*c.read)(), 180.0f, 0.01f) << c.name;
        // This brings the total to 1.1 s, past the 1 s duration, so the value must rest exactly on
        // the target.
        advance(0.6f);
        EXPECT_FLOAT_EQ((node->*c.read)(), 10.0f) << c.name;
        // A clone starts from wherever the node is then.
        auto* copy = static_cast<ActionInterval*>(action->clone());
        action->release();
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f) << c.name;
        (node->*c.write)(-90.0f);
        node->runAction(copy);
        stepper.step();
        // The clone takes -90 as its start, so halfway is -90 + 100 * 0.5 = -40. Had it kept the
        // first run's start of 350, this would read 180 again.
        advance(0.5f);
        EXPECT_NEAR((node->*c.read)(), -40.0f, 0.01f) << c.name;
        node->removeFromParent();
    }
}

// The first tick carries no elapsed time, yet the node is already at the end position: the ease
// hands its inner action the final progress from the start, while still reporting the full
// duration of 1 s.
TEST_F(TimelineActionTest, InstantEaseJumpsToTheSegmentEnd) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* ease = KBEaseInstant::create(MoveTo::create(1.0f, Vec2(100, 0)));
    ASSERT_NE(ease, nullptr);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.0f);
    node->runAction(ease);
    stepper.step();
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(KBEaseInstant::create(nullptr), nullptr);
    // A rotation has no reverse, so neither has its instant ease.
    EXPECT_EQ(KBEaseInstant::create(KBRotateTo::create(1, 1))->reverse(), nullptr);
}

// The clone is taken while the original is running. If both shared one inner action, starting the
// copy would point that action at the second node, so the targets are compared after both have
// started.
TEST_F(TimelineActionTest, AnInstantEaseCloneRunsOnItsOwnInnerAction) {
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    auto* ease = KBEaseInstant::create(MoveTo::create(1.0f, Vec2(100, 0)));
    first->runAction(ease);
    stepper.step();
    auto* copy = ease->clone();
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    second->runAction(copy);
    stepper.step();
    EXPECT_EQ(second->getPosition(), Vec2(100, 0));
    EXPECT_EQ(ease->getInnerAction()->getTarget(), first);
    EXPECT_EQ(copy->getInnerAction()->getTarget(), second);
}

// Tracks who holds the frame from creation until the actions are gone. The clone runs on a sprite
// and the reverse on a plain node, which has no frame to set and must simply be passed over.
TEST_F(TimelineActionTest, SetSpriteFrameHoldsItsFrameAndSkipsOtherNodes) {
    Texture2D* texture = whiteTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2));
    texture->release();
    frame->retain();
    auto* action = KBSetSpriteFrame::create(frame);
    action->retain();
    EXPECT_EQ(frame->getReferenceCount(), 3u); // the pool's, ours and the action's
    Sprite* sprite = Sprite::create();
    Node* plain = Node::create();
    scene->addChild(sprite);
    scene->addChild(plain);
    sprite->runAction(action->clone());
    plain->runAction(action->reverse());
    stepper.step();
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    action->release();
    // The second step lets the finished actions and the pool's references go. The count of 1 left
    // is the test's own, so the sprite shows the frame without holding a reference to it.
    stepper.step();
    EXPECT_EQ(frame->getReferenceCount(), 1u); // the actions and their clones let go
    // A null frame leaves the sprite alone.
    sprite->runAction(KBSetSpriteFrame::create(nullptr));
    stepper.step();
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    frame->release();
}

// The original effect never runs; the two recorded requests come from its clone and its reverse,
// which shows that the reverse of a sound plays the same sound again. The size is asserted first
// so that the loop can't pass on an empty list.
TEST_F(TimelineActionTest, SoundEffectPlaysOnceWithPlainSettings) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* effect = KBSoundEffect::create("sounds/ding.wav");
    node->runAction(effect->clone());
    node->runAction(effect->reverse());
    stepper.step();
    ASSERT_EQ(audio.effects.size(), 2u);
    for (const auto& e : audio.effects) {
        EXPECT_EQ(e.file, "sounds/ding.wav");
        EXPECT_FALSE(e.loop);
        EXPECT_EQ(e.pitch, 1.0f);
        EXPECT_EQ(e.pan, 0.0f);
        EXPECT_EQ(e.gain, 1.0f);
    }
}

} // namespace
} // namespace kite::test
