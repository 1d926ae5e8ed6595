/*
 * Checks a sprite frame by itself: its measures in points and in pixels, how it gets its texture,
 * and cloning. The content scale factor links the two units, with pixels equal to points times the
 * scale, so tests set it before making frames. A frame either holds a texture, and a reference to
 * it, or keeps a file name and looks the texture up when asked. The texture test tells these two
 * apart by reference counts.
 */
#include "2d/sprites/SpriteFrame.h"

#include "SpriteSheetFixture.h"

namespace kite {
namespace {

class SpriteFrameTest : public test::SpriteSheetTest {};

// Compares field by field with a tolerance for float rounding, since the values may have gone
// through a multiplication or division by the scale. `what` names the rectangle in a failure
// message.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x) << what;
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y) << what;
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width) << what;
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height) << what;
}

TEST_F(SpriteFrameTest, PointAndPixelFormsConvertByTheContentScale) {
    Texture2D* texture = textureOf("sheet.png");
    ASSERT_NE(texture, nullptr);
    // At 1 both units agree; at 2 a missing or doubled conversion shows.
    for (const float scale : {1.0f, 2.0f}) {
        director()->setContentScaleFactor(scale);
        SCOPED_TRACE(scale);

        // Point forms: no rotation, no offset, untrimmed size = the rectangle.
        for (SpriteFrame* frame : {SpriteFrame::create("sheet.png", Rect(1, 2, 3, 4)),
                                   SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4))}) {
            expectRect(frame->getRect(), Rect(1, 2, 3, 4), "rect");
            // At scale 2, (1, 2, 3, 4) in points becomes (2, 4, 6, 8) in pixels, and the untrimmed
            // size 3 x 4 becomes 6 x 8.
            expectRect(frame->getRectInPixels(), Rect(scale, 2 * scale, 3 * scale, 4 * scale), "pixels");
            EXPECT_FALSE(frame->isRotated());
            EXPECT_EQ(frame->getOffset(), Vec2::ZERO);
            EXPECT_EQ(frame->getOffsetInPixels(), Vec2::ZERO);
            EXPECT_EQ(frame->getOriginalSize(), Size(3, 4));
            EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(3 * scale, 4 * scale));
        }

        // Pixel forms keep what they are given and derive the points.
        for (SpriteFrame* frame :
             {SpriteFrame::create("sheet.png", Rect(2, 4, 6, 8), true, Vec2(2, -4), Size(10, 12)),
              SpriteFrame::createWithTexture(texture, Rect(2, 4, 6, 8), true, Vec2(2, -4), Size(10, 12))}) {
            expectRect(frame->getRectInPixels(), Rect(2, 4, 6, 8), "pixels");
            // The reverse direction: at scale 2, (2, 4, 6, 8) in pixels reads as (1, 2, 3, 4) in
            // points, the offset (2, -4) as (1, -2) and the size 10 x 12 as 5 x 6.
            expectRect(frame->getRect(), Rect(2 / scale, 4 / scale, 6 / scale, 8 / scale), "rect");
            EXPECT_TRUE(frame->isRotated());
            EXPECT_EQ(frame->getOffsetInPixels(), Vec2(2, -4));
            EXPECT_EQ(frame->getOffset(), Vec2(2 / scale, -4 / scale));
            EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(10, 12));
            EXPECT_EQ(frame->getOriginalSize(), Size(10 / scale, 12 / scale));
        }
    }
}

TEST_F(SpriteFrameTest, SettersKeepPointsAndPixelsInStep) {
    director()->setContentScaleFactor(2.0f);
    // This point form also fixes the untrimmed size at 1 x 1 points, which is 2 x 2 pixels; the
    // checks further down depend on that.
    SpriteFrame* frame = SpriteFrame::create("sheet.png", Rect(0, 0, 1, 1));

    // Whichever unit a rectangle or offset is set in, the other one must follow at once: times 2
    // towards pixels, divided by 2 towards points.
    frame->setRect(Rect(1, 1, 2, 2));
    expectRect(frame->getRectInPixels(), Rect(2, 2, 4, 4), "setRect");
    frame->setRectInPixels(Rect(4, 4, 2, 2));
    expectRect(frame->getRect(), Rect(2, 2, 1, 1), "setRectInPixels");
    frame->setOffset(Vec2(1, -1));
    EXPECT_EQ(frame->getOffsetInPixels(), Vec2(2, -2));
    frame->setOffsetInPixels(Vec2(6, 4));
    EXPECT_EQ(frame->getOffset(), Vec2(3, 2));

    // The untrimmed size is set in one unit only.
    frame->setOriginalSize(Size(7, 7));
    EXPECT_EQ(frame->getOriginalSize(), Size(7, 7));
    // Still the 2 x 2 from creation: neither setting the size in points nor the earlier rectangle
    // changes has touched it.
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(2, 2));
    frame->setOriginalSizeInPixels(Size(9, 9));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(9, 9));
    EXPECT_EQ(frame->getOriginalSize(), Size(7, 7));
}

TEST_F(SpriteFrameTest, TextureIsHeldOrLookedUpByFileName) {
    Texture2D* texture = textureOf("sheet.png");
    Texture2D* other = textureOf("other.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(other, nullptr);
    // Others may hold this texture as well, so the checks below count relative to this number and
    // not from zero.
    const uint32_t base = texture->getReferenceCount();

    // Made with new and not with a factory method, so the test owns the only reference. The
    // release below then destroys the frame at once, and the texture's count can be checked
    // without draining the pool.
    auto* held = new SpriteFrame();
    held->initWithTexture(texture, Rect(0, 0, 1, 1));
    EXPECT_EQ(held->getTexture(), texture);
    EXPECT_TRUE(held->getTextureFilename().empty());
    EXPECT_EQ(texture->getReferenceCount(), base + 1);
    held->setTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), base + 1) << "the same texture again changes nothing";
    held->setTexture(other);
    // Swapping textures releases the old one straight away.
    EXPECT_EQ(texture->getReferenceCount(), base);
    EXPECT_EQ(held->getTexture(), other);
    // Put back so that the final release has a reference to `texture` to return.
    held->setTexture(texture);
    held->release();
    EXPECT_EQ(texture->getReferenceCount(), base) << "the frame gives its texture back";

    // A frame made from a file name asks the texture cache and keeps nothing.
    SpriteFrame* named = SpriteFrame::create("sheet.png", Rect(0, 0, 1, 1));
    EXPECT_EQ(named->getTextureFilename(), "sheet.png");
    EXPECT_EQ(named->getTexture(), texture);
    // Still the base count, even after the lookup: neither making the frame nor asking for its
    // texture has retained it.
    EXPECT_EQ(texture->getReferenceCount(), base);

    // A file that does not load, an empty name and a null texture all still give a frame; only its
    // texture is null.
    EXPECT_EQ(SpriteFrame::create("absent.png", Rect(0, 0, 1, 1))->getTexture(), nullptr);
    EXPECT_EQ(SpriteFrame::create("", Rect(0, 0, 1, 1))->getTexture(), nullptr);
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1))->getTexture(), nullptr);
}

// The two rows cover both sources of a texture, and differ in rotation and in every measure but
// the rectangle.
TEST_F(SpriteFrameTest, CloneCopiesEveryMeasureAndTheTexture) {
    director()->setContentScaleFactor(2.0f);
    Texture2D* texture = textureOf("sheet.png");
    struct Case {
        const char* what;
        // Not owned here: the factory methods return autoreleased frames, which live until the
        // pool is drained.
        SpriteFrame* frame;
    };
    const Case cases[] = {
        {"with a texture",
         SpriteFrame::createWithTexture(texture, Rect(2, 4, 6, 8), true, Vec2(1, 2), Size(9, 10))},
        {"with a file name",
         SpriteFrame::create("other.png", Rect(2, 4, 6, 8), false, Vec2(-1, 0), Size(7, 8))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFrame* copy = c.frame->clone();
        // Must be a separate object, or all the comparisons below would hold trivially.
        ASSERT_NE(copy, c.frame);
        expectRect(copy->getRectInPixels(), c.frame->getRectInPixels(), "pixels");
        expectRect(copy->getRect(), c.frame->getRect(), "rect");
        EXPECT_EQ(copy->isRotated(), c.frame->isRotated());
        EXPECT_EQ(copy->getOffsetInPixels(), c.frame->getOffsetInPixels());
        EXPECT_EQ(copy->getOffset(), c.frame->getOffset());
        EXPECT_EQ(copy->getOriginalSizeInPixels(), c.frame->getOriginalSizeInPixels());
        EXPECT_EQ(copy->getOriginalSize(), c.frame->getOriginalSize());
        // Empty for the frame made with a texture; for the other one the clone must carry the
        // name, as its texture is found through it.
        EXPECT_EQ(copy->getTextureFilename(), c.frame->getTextureFilename());
        EXPECT_EQ(copy->getTexture(), c.frame->getTexture());
        // The one reference belongs to the pool, so a caller that wants to keep a clone has to
        // retain it.
        EXPECT_EQ(copy->getReferenceCount(), 1u) << "autoreleased, not yet retained";
    }
}

} // namespace
} // namespace kite
