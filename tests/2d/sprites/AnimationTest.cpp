/*
 * Checks how an Animation collects its frames, counts delay units and derives its duration from
 * them. The total of units is a running sum kept beside the frame list: adding frames raises it,
 * while replacing the list leaves it alone. The duration is that total times the delay per unit,
 * so most expectations can be worked out by hand. Later tests follow ownership through reference
 * counts and pointer comparison, separating what is shared, what is retained and what is copied,
 * and then build frames straight from image files and textures.
 */
#include "2d/sprites/Animation.h"

#include "SpriteSheetFixture.h"
#include "support/LogCapture.h"

namespace kite {
namespace {

class AnimationTest : public test::SpriteSheetTest {
protected:
    SpriteFrame* spriteFrame(float x) { return SpriteFrame::create("sheet.png", Rect(x, 0, 1, 1)); }

    Vector<SpriteFrame*> spriteFrames(int count) {
        Vector<SpriteFrame*> list;
        for (int i = 0; i < count; ++i) list.pushBack(spriteFrame(static_cast<float>(i)));
        return list;
    }
};

TEST_F(AnimationTest, FromSpriteFramesEveryFrameIsOneUnit) {
    Animation* empty = Animation::create();
    EXPECT_EQ(empty->getLoops(), 1u);
    EXPECT_EQ(empty->getDelayPerUnit(), 0.0f);
    EXPECT_EQ(empty->getTotalDelayUnits(), 0.0f);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_FALSE(empty->getRestoreOriginalFrame());

    const Vector<SpriteFrame*> list = spriteFrames(3);
    Animation* animation = Animation::createWithSpriteFrames(list, 0.25f, 4);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(animation->getFrames().at(i)->getSpriteFrame(), list.at(i));
        EXPECT_EQ(animation->getFrames().at(i)->getDelayUnits(), 1.0f);
        EXPECT_TRUE(animation->getFrames().at(i)->getUserInfo().empty());
    }
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(animation->getLoops(), 4u);
    // 3 frames of one unit at 0.25 seconds per unit give 0.75 seconds.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.75f);

    // Initialising again appends.
    animation->initWithSpriteFrames(spriteFrames(2), 0.5f, 1);
    EXPECT_EQ(animation->getFrames().size(), 5u);
    EXPECT_EQ(animation->getTotalDelayUnits(), 5.0f);
    // The units add up to 3 + 2 = 5, but the delay per unit is replaced by the new 0.5, so the
    // duration is 2.5 and the first three frames now run slower too.
    EXPECT_FLOAT_EQ(animation->getDuration(), 2.5f);

    animation->addSpriteFrame(spriteFrame(9));
    EXPECT_EQ(animation->getFrames().size(), 6u);
    EXPECT_EQ(animation->getTotalDelayUnits(), 6.0f);
}

TEST_F(AnimationTest, FromAnimationFramesTheUnitsAddUp) {
    Vector<AnimationFrame*> list;
    list.pushBack(AnimationFrame::create(spriteFrame(0), 2.5f, ValueMap()));
    list.pushBack(AnimationFrame::create(spriteFrame(1), 0.5f, ValueMap()));
    Animation* animation = Animation::create(list, 0.2f, 0);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(animation->getLoops(), 0u);
    // 2.5 + 0.5 = 3 units at 0.2 give 0.6. The loop count of 0 does not enter into the duration.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    EXPECT_EQ(animation->getFrames().at(0), list.at(0)) << "the frames are held, not copied";

    // setFrames does not recompute the total.
    Vector<AnimationFrame*> shorter;
    shorter.pushBack(list.at(1));
    animation->setFrames(shorter);
    EXPECT_EQ(animation->getFrames().size(), 1u);
    // The one frame left is worth 0.5 units, so a total of 3.0 can only be the old sum.
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
}

TEST_F(AnimationTest, FramesHoldTheirSpriteFrames) {
    SpriteFrame* first = spriteFrame(0);
    SpriteFrame* second = spriteFrame(1);
    ValueMap info;
    info["event"] = Value("hit");
    // Made with new and not autoreleased, so the release below destroys the entry at once and the
    // count after it can be checked.
    auto* entry = new AnimationFrame();
    entry->initWithSpriteFrame(first, 2.0f, info);
    info["event"] = Value("changed");
    EXPECT_EQ(entry->getUserInfo().at("event").asString(), "hit") << "the user info is copied";
    // One reference dates from the frame's creation, the other is held by the entry.
    EXPECT_EQ(first->getReferenceCount(), 2u);

    entry->setSpriteFrame(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    entry->setSpriteFrame(second);
    EXPECT_EQ(second->getReferenceCount(), 2u) << "setting the same frame again keeps it";
    entry->release();
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

TEST_F(AnimationTest, CloningSharesFramesButAFrameClonesItsSpriteFrame) {
    ValueMap info;
    info["event"] = Value("step");
    Vector<AnimationFrame*> list;
    list.pushBack(AnimationFrame::create(spriteFrame(3), 1.5f, info));
    Animation* animation = Animation::create(list, 0.1f, 2);
    // False is the default, so only a copied flag can make the clone report true.
    animation->setRestoreOriginalFrame(true);

    Animation* copy = animation->clone();
    ASSERT_NE(copy, animation);
    // Pointer equality: both animations hold the same AnimationFrame, so a change to that frame
    // through one is seen through the other.
    EXPECT_EQ(copy->getFrames().at(0), animation->getFrames().at(0));
    EXPECT_EQ(copy->getTotalDelayUnits(), 1.5f);
    EXPECT_EQ(copy->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(copy->getLoops(), 2u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());

    AnimationFrame* entry = list.at(0);
    AnimationFrame* entryCopy = entry->clone();
    ASSERT_NE(entryCopy->getSpriteFrame(), nullptr);
    EXPECT_NE(entryCopy->getSpriteFrame(), entry->getSpriteFrame());
    EXPECT_EQ(entryCopy->getSpriteFrame()->getRectInPixels(), entry->getSpriteFrame()->getRectInPixels());
    EXPECT_EQ(entryCopy->getDelayUnits(), 1.5f);
    EXPECT_EQ(entryCopy->getUserInfo(), entry->getUserInfo());
}

TEST_F(AnimationTest, FramesFromImagesAndTextures) {
    // Two pixels per point, set before any frame is made: the 8 x 8 pixel image measures 4 x 4
    // points, and the point rectangle (1, 1, 1, 1) further down becomes (2, 2, 2, 2) in pixels.
    director()->setContentScaleFactor(2.0f);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("sheet.png");
    ASSERT_EQ(animation->getFrames().size(), 1u);
    SpriteFrame* whole = animation->getFrames().at(0)->getSpriteFrame();
    EXPECT_EQ(whole->getTexture(), textureOf("sheet.png"));
    EXPECT_EQ(whole->getRect(), Rect(0, 0, 4, 4)) << "the whole 8 x 8 pixel image, in points";
    EXPECT_EQ(whole->getRectInPixels(), Rect(0, 0, 8, 8));

    animation->addSpriteFrameWithTexture(textureOf("other.png"), Rect(1, 1, 1, 1));
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames().at(1)->getSpriteFrame()->getRectInPixels(), Rect(2, 2, 2, 2));
    EXPECT_EQ(animation->getTotalDelayUnits(), 2.0f);

    // An image that does not load adds no frame.
    test::LogCapture capture;
    animation->addSpriteFrameWithFile("absent.png");
    EXPECT_FALSE(capture.logLines().empty());
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getTotalDelayUnits(), 2.0f);
}

} // namespace
} // namespace kite
