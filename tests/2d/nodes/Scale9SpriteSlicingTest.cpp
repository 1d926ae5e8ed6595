/*
 * Checks how a nine-slice sprite cuts its image into pieces and lays them out, by reading the
 * pieces' texture rects, positions and scales rather than pixels. Cap insets decide the cut when
 * the sprite is set up or an inset changes; a size change only marks the layout dirty, and the
 * next visit places and stretches the pieces. Other tests follow what survives a new frame, a
 * missing image or a copy. Texture rects count y from the top, node positions from the bottom.
 */
#include "2d/nodes/Scale9Sprite.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"

#include "Scale9SpriteTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using extension::Scale9Sprite;

class Scale9SpriteSlicingTest : public test::Scale9SpriteTest {
protected:
    void expectRect(const Rect& actual, const Rect& expected, const char* what) {
        // Thirds such as 40 / 3 have no exact float value, so the comparison allows a small
        // tolerance.
        EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f) << what;
        EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f) << what;
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f) << what;
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f) << what;
    }

    // Layout happens during a visit, so rendering once is what brings the pieces up to date.
    void layOut(Scale9Sprite* sprite) { render(sprite); }
};

TEST_F(Scale9SpriteSlicingTest, ZeroInsetsCutTheImageIntoThirds) {
    // A zero rect stands for "no insets given" and gives a centre of one third each way: 90 / 3 =
    // 30 by 60 / 3 = 20.
    Scale9Sprite* sprite = sliced(whiteTexture(90, 60), Rect::ZERO);
    struct Case {
        Sprite* piece;
        Rect textureRect;
        int z;
    };
    // Corners lie above edges and edges above the centre, hence z 2, 1 and 0.
    const Case cases[] = {
        {sprite->getTopLeftSlice(), Rect(0, 0, 30, 20), 2},
        {sprite->getTopSlice(), Rect(30, 0, 30, 20), 1},
        {sprite->getTopRightSlice(), Rect(60, 0, 30, 20), 2},
        {sprite->getLeftSlice(), Rect(0, 20, 30, 20), 1},
        {sprite->getCentreSlice(), Rect(30, 20, 30, 20), 0},
        {sprite->getRightSlice(), Rect(60, 20, 30, 20), 1},
        {sprite->getBottomLeftSlice(), Rect(0, 40, 30, 20), 2},
        {sprite->getBottomSlice(), Rect(30, 40, 30, 20), 1},
        {sprite->getBottomRightSlice(), Rect(60, 40, 30, 20), 2},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.piece, nullptr);
        expectRect(c.piece->getTextureRect(), c.textureRect, "texture rect");
        EXPECT_EQ(c.piece->getLocalZOrder(), c.z);
        EXPECT_EQ(c.piece->getParent(), sprite);
    }
    expectRect(sprite->getEffectiveCapInsets(), Rect(30, 20, 30, 20), "effective insets");
    // The requested insets stay zero; only the effective ones hold the computed thirds.
    EXPECT_EQ(sprite->getCapInsets(), Rect::ZERO);
    EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
    EXPECT_EQ(sprite->getOriginalSize(), Size(90, 60));
    EXPECT_EQ(sprite->getSliceBatchNode()->getParent(), sprite);
    // The nine pieces plus the batch node: the sprite reports all ten as its children.
    EXPECT_EQ(sprite->getChildrenCount(), 10);
}

TEST_F(Scale9SpriteSlicingTest, LayoutKeepsCornersAndStretchesTheRest) {
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect(10, 10, 20, 20));
    sprite->setContentSize(Size(100, 80));
    EXPECT_TRUE(sprite->isLayoutDirty());
    layOut(sprite);
    EXPECT_FALSE(sprite->isLayoutDirty());

    struct Case {
        Sprite* piece;
        Vec2 position;
        float scaleX, scaleY;
    };
    // The 10-unit caps leave 100 - 20 = 80 by 80 - 20 = 60 for a 20 x 20 centre, so it scales by 4
    // and 3. The right column starts at 10 + 80 = 90 and the top row at 10 + 60 = 70.
    const Case cases[] = {
        {sprite->getBottomLeftSlice(), Vec2(0, 0), 1, 1}, {sprite->getBottomRightSlice(), Vec2(90, 0), 1, 1},
        {sprite->getTopLeftSlice(), Vec2(0, 70), 1, 1},   {sprite->getTopRightSlice(), Vec2(90, 70), 1, 1},
        {sprite->getLeftSlice(), Vec2(0, 10), 1, 3},      {sprite->getRightSlice(), Vec2(90, 10), 1, 3},
        {sprite->getBottomSlice(), Vec2(10, 0), 4, 1},    {sprite->getTopSlice(), Vec2(10, 70), 4, 1},
        {sprite->getCentreSlice(), Vec2(10, 10), 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.piece->getPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(c.piece->getPosition().y, c.position.y, 1e-4f);
        EXPECT_FLOAT_EQ(c.piece->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(c.piece->getScaleY(), c.scaleY);
        // A zero anchor makes each position above the lower-left corner of its piece.
        EXPECT_EQ(c.piece->getAnchorPoint(), Vec2::ZERO);
    }
}

TEST_F(Scale9SpriteSlicingTest, CentreWithoutExtentLaysOutFinite) {
    // Insets that leave no centre: the stretch collapses to 0 instead of dividing by zero.
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect(20, 20, 0, 0));
    sprite->setContentSize(Size(60, 60));
    layOut(sprite);
    EXPECT_EQ(sprite->getCentreSlice()->getScaleX(), 0.0f);
    EXPECT_EQ(sprite->getCentreSlice()->getScaleY(), 0.0f);
    // The corner follows the left and bottom caps plus a centre of no size: 20 + 0 = 20, not 60 -
    // 20 = 40, so the sprite does not fill its 60 x 60.
    EXPECT_EQ(sprite->getTopRightSlice()->getPosition(), Vec2(20, 20));
}

TEST_F(Scale9SpriteSlicingTest, InsetSettersRebuildTheCapInsets) {
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect::ZERO);
    sprite->setPreferredSize(Size(50, 50));

    sprite->setInsetLeft(5);
    // The inset is measured on the 40 x 40 image, not on the 50 x 50 content: x starts at 5 and 40
    // - 5 = 35 remain.
    expectRect(sprite->getCapInsets(), Rect(5, 0, 35, 40), "left inset only");
    EXPECT_EQ(sprite->getContentSize(), Size(50, 50)) << "slicing anew keeps the content size";
    EXPECT_EQ(sprite->getTopLeftSlice()->getTextureRect().size.width, 5.0f);

    sprite->setInsetBottom(8);
    // A bottom inset shortens the rect to 40 - 8 = 32 and leaves its y at 0, because y runs down
    // from the top.
    expectRect(sprite->getCapInsets(), Rect(5, 0, 35, 32), "left and bottom");

    sprite->setInsetLeft(0);
    sprite->setInsetBottom(0);
    // With all four insets back at 0 the rect becomes zero rather than the full image, which
    // selects the cut into thirds again.
    EXPECT_EQ(sprite->getCapInsets(), Rect::ZERO);
    expectRect(sprite->getEffectiveCapInsets(), Rect(40.0f / 3, 40.0f / 3, 40.0f / 3, 40.0f / 3),
               "middle third");
}

TEST_F(Scale9SpriteSlicingTest, RotatedFrameMapsRegionsIntoTheTurnedImage) {
    Texture2D* texture = whiteTexture(160, 120);
    SpriteFrame* frame =
        keep(SpriteFrame::createWithTexture(texture, Rect(100, 50, 40, 20), true, Vec2::ZERO, Size(40, 20)));
    Scale9Sprite* sprite = keep(Scale9Sprite::createWithSpriteFrame(frame));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isSourceRotated());

    const float third = 40.0f / 3;
    // This is a third of the frame's height, 20 / 3, despite the name.
    const float sixth = 20.0f / 3;
    struct Case {
        Sprite* piece;
        Rect textureRect;
    };
    // Region (x, y, w, h) lies at (100 + 20 - y - h, 50 + x) in the texture.
    const Case cases[] = {
        {sprite->getTopLeftSlice(), Rect(100 + 20 - sixth, 50, third, sixth)},
        {sprite->getCentreSlice(), Rect(100 + 20 - 2 * sixth, 50 + third, third, sixth)},
        {sprite->getBottomRightSlice(), Rect(100, 50 + 2 * third, third, sixth)},
    };
    for (const Case& c : cases) {
        expectRect(c.piece->getTextureRect(), c.textureRect, "rotated texture rect");
        EXPECT_TRUE(c.piece->isTextureRectRotated());
    }
}

TEST_F(Scale9SpriteSlicingTest, NewFrameKeepsColourAndOpacityAndTakesItsSize) {
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect::ZERO);
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(100);
    sprite->setPreferredSize(Size(60, 60));
    // Set so that the reset by the new frame can be seen: the inset returns to 0, and the 60 x 60
    // size gives way to the frame's 30 x 24.
    sprite->setInsetLeft(4);

    SpriteFrame* frame = keep(SpriteFrame::createWithTexture(whiteTexture(30, 24), Rect(0, 0, 30, 24)));
    sprite->setSpriteFrame(frame);

    EXPECT_EQ(sprite->getInsetLeft(), 0.0f);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 24));
    EXPECT_EQ(sprite->getOriginalSize(), Size(30, 24));
    EXPECT_EQ(sprite->getPreferredSize(), Size(30, 24));
    for (Sprite* piece :
         {sprite->getTopLeftSlice(), sprite->getCentreSlice(), sprite->getBottomRightSlice()}) {
        // The displayed values are read because the new pieces must receive the colour and opacity
        // set before the frame changed.
        EXPECT_EQ(piece->getDisplayedColor(), Color3B(10, 20, 30));
        EXPECT_EQ(piece->getDisplayedOpacity(), 100);
    }
}

TEST_F(Scale9SpriteSlicingTest, MissingImageLeavesAnEmptyNode) {
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect::ZERO);
    // Besides returning false, a null batch node drops the slices already built, so the piece
    // getters return null afterwards.
    EXPECT_FALSE(sprite->updateWithBatchNode(nullptr, Rect::ZERO, false, Rect::ZERO));
    EXPECT_EQ(sprite->getSliceBatchNode(), nullptr);
    EXPECT_EQ(sprite->getCentreSlice(), nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 0);
    sprite->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE) << "colour setters need a batch node";
    // An empty node must also get through a visit without any pieces to lay out.
    layOut(sprite);

    test::LogCapture log;
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png", Rect::ZERO), nullptr);
    // Unlike an unknown frame name, a null frame still yields a sprite, only one without a batch
    // node.
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr)->getSliceBatchNode(), nullptr);
    const std::vector<std::string> lines = log.logLines();
    // The three calls together log this line exactly once, so not every failed creation reports
    // it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could not allocate Scale9Sprite()"), 1);
}

TEST_F(Scale9SpriteSlicingTest, ResizableCopyUsesTheSameTextureWithOtherInsets) {
    Scale9Sprite* sprite = sliced(whiteTexture(40, 40), Rect::ZERO);
    Scale9Sprite* copy = keep(sprite->resizableSpriteWithCapInsets(Rect(4, 4, 32, 32)));
    ASSERT_NE(copy, nullptr);
    // The texture is shared but the batch node is not: each sprite is the parent of its own, so
    // setting up the copy leaves the original intact.
    EXPECT_EQ(copy->getSliceBatchNode()->getTexture(), sprite->getSliceBatchNode()->getTexture());
    EXPECT_EQ(copy->getSliceBatchNode()->getParent(), copy);
    EXPECT_EQ(sprite->getSliceBatchNode()->getParent(), sprite) << "the original keeps its batch node";
    EXPECT_EQ(copy->getTopLeftSlice()->getTextureRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

} // namespace
} // namespace kite
