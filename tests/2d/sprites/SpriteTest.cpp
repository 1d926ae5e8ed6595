/*
 * Checks what a Sprite would show, namely its quad, blending, texture rectangle and dirty flag, by
 * building sprites from textures, frames and files and reading the values back. Textures come from
 * `quadrants` and `blank` or from a PNG written for the purpose; frames are passed directly or
 * looked up in SpriteFrameCache and AnimationCache. Several tests walk a table of cases, building
 * a new sprite for each one so that no case inherits state from the last. The Director's content
 * scale factor and the two caches outlive a sprite, so tests that touch them rely on the fixture's
 * TearDown to put them back.
 */
#include "2d/sprites/Sprite.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "platform/PngWriter.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/RawTexture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

// Adds the cleanup that cached frames and animations need, plus plain textures for tests where
// only the dimensions matter.
class SpriteTest : public test::SpriteDrawingTest {
protected:
    void TearDown() override {
        // Some tests raise the factor to 2. Left in place, it would halve the point sizes that
        // later tests expect from their textures.
        director()->setContentScaleFactor(1.0f);
        // Cached animations and frames refer to textures, so both caches go while the base fixture
        // is still up; its own TearDown has to come last.
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        test::SpriteDrawingTest::TearDown();
    }

    // Sizes are in pixels whatever the content scale factor is. A texture that could not be made
    // is returned as null and never enters `owned`.
    Texture2D* blank(int width, int height) {
        Texture2D* made = test::whiteTexture(width, height);
        if (made) owned.push_back(made);
        return made;
    }
};

// Allows a few units in the last place, because coordinates are quotients of floats. Both checks
// are non-fatal, so one wrong corner does not hide the others, and the corner's name tells apart
// failures that all report the same line.
void expectTexCoords(const QuadVertex& vertex, float u, float v, const char* corner) {
    EXPECT_FLOAT_EQ(vertex.texCoords.u, u) << corner;
    EXPECT_FLOAT_EQ(vertex.texCoords.v, v) << corner;
}

// The texture's premultiplied flag picks both the blend function and whether opacity scales the
// colour. A sprite without a texture must behave like one with straight alpha. Anchor, white
// corners, shader and the unbatched state have to come out the same in every case.
TEST_F(SpriteTest, TextureOrItsAbsenceDecidesBlendingAndColourModulation) {
    Texture2D* straight = quadrants(false);
    Texture2D* premultiplied = quadrants(true);
    struct Case {
        const char* name;
        Texture2D* texture;
        BlendFunc blend;
        bool opacityModifiesRGB;
    };
    const Case cases[] = {
        {"no texture", nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"straight alpha", straight, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"premultiplied", premultiplied, BlendFunc::ALPHA_PREMULTIPLIED, true},
    };
    for (const Case& c : cases) {
        // A null texture in the table stands for the factory without arguments, so the absent
        // texture is tested through `create()` and not by passing null.
        Sprite* sprite = c.texture ? Sprite::createWithTexture(c.texture) : Sprite::create();
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->getBlendFunc(), c.blend) << c.name;
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.opacityModifiesRGB) << c.name;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.name;
        EXPECT_EQ(sprite->getQuad().tl.colors, Color4B(255, 255, 255, 255)) << c.name;
        EXPECT_EQ(sprite->getGLProgramState()->getGLProgram(),
                  GLProgramCache::getInstance()->getGLProgram(
                      GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        EXPECT_EQ(sprite->getBatchNode(), nullptr);
        EXPECT_EQ(sprite->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    }

    // Without a texture: 0 x 0, showing the one white 2 x 2 texture of the texture cache.
    Sprite* first = Sprite::create();
    // A second sprite is needed to show that the fallback texture is shared: both must point at
    // the one object in the cache.
    Sprite* second = Sprite::create();
    Texture2D* white = director()->getTextureCache()->getTextureForKey("/cc_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(white->getPixelsHigh(), 2);
    EXPECT_FALSE(white->hasPremultipliedAlpha());
    EXPECT_EQ(first->getContentSize(), Size(0, 0));

    // A texture alone is shown whole.
    Sprite* whole = Sprite::createWithTexture(straight);
    // With no rectangle given, the 2 x 2 texture supplies both the rectangle and the content size.
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(whole->getContentSize(), Size(2, 2));
}

TEST_F(SpriteTest, TextureCoordinatesFollowRectangleRotationFlipsAndScale) {
    struct Case {
        const char* name;
        int textureWidth;
        int textureHeight;
        // In points, with the size as the sprite shows it. For a rotated case the area taken in
        // the texture has width and height exchanged: (2, 1, 2, 4) covers 4 texels across and 2
        // down.
        Rect rect;
        // When set, the sprite's width runs along v and its height along u. That is why flipping x
        // exchanges v values here and flipping y exchanges u values.
        bool rotated;
        bool flippedX;
        bool flippedY;
        // Multiplies points into texels: at 2, the rectangle (1, .5, 2, 1) becomes (2, 1, 4, 2),
        // so that case expects the same coordinates as the plain one.
        float scale;
        // bottom-left, bottom-right, top-left, top-right
        float uv[4][2];
    };
    const Case cases[] = {
        {"plain",
         8,
         4,
         Rect(2, 1, 4, 2),
         false,
         false,
         false,
         1,
         {{.25f, .75f}, {.75f, .75f}, {.25f, .25f}, {.75f, .25f}}},
        {"flipped x",
         8,
         4,
         Rect(2, 1, 4, 2),
         false,
         true,
         false,
         1,
         {{.75f, .75f}, {.25f, .75f}, {.75f, .25f}, {.25f, .25f}}},
        {"flipped y",
         8,
         4,
         Rect(2, 1, 4, 2),
         false,
         false,
         true,
         1,
         {{.25f, .25f}, {.75f, .25f}, {.25f, .75f}, {.75f, .75f}}},
        {"points at scale 2",
         8,
         4,
         Rect(1, .5f, 2, 1),
         false,
         false,
         false,
         2,
         {{.25f, .75f}, {.75f, .75f}, {.25f, .25f}, {.75f, .25f}}},
        {"rotated",
         8,
         4,
         Rect(2, 1, 2, 4),
         true,
         false,
         false,
         1,
         {{.25f, .25f}, {.25f, .75f}, {.75f, .25f}, {.75f, .75f}}},
        {"rotated, flipped x",
         8,
         4,
         Rect(2, 1, 2, 4),
         true,
         true,
         false,
         1,
         {{.25f, .75f}, {.25f, .25f}, {.75f, .75f}, {.75f, .25f}}},
        {"rotated, flipped y",
         8,
         4,
         Rect(2, 1, 2, 4),
         true,
         false,
         true,
         1,
         {{.75f, .25f}, {.75f, .75f}, {.25f, .25f}, {.25f, .75f}}},
        // 10 x 20 points stored rotated: 20 texels across, 10 down.
        {"rotated 10 x 20",
         64,
         64,
         Rect(0, 0, 10, 20),
         true,
         false,
         false,
         1,
         {{0, 0}, {0, 10.f / 64}, {20.f / 64, 0}, {20.f / 64, 10.f / 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sprite is made, because the coordinates are worked out from the factor in
        // force at that time.
        director()->setContentScaleFactor(c.scale);
        Sprite* sprite = Sprite::createWithTexture(blank(c.textureWidth, c.textureHeight), c.rect, c.rotated);
        ASSERT_NE(sprite, nullptr);
        // Both setters are called in every case; passing false to a sprite that is not flipped
        // leaves the coordinates alone.
        sprite->setFlippedX(c.flippedX);
        sprite->setFlippedY(c.flippedY);
        const TexturedQuad& quad = sprite->getQuad();
        expectTexCoords(quad.bl, c.uv[0][0], c.uv[0][1], "bottom left");
        expectTexCoords(quad.br, c.uv[1][0], c.uv[1][1], "bottom right");
        expectTexCoords(quad.tl, c.uv[2][0], c.uv[2][1], "top left");
        expectTexCoords(quad.tr, c.uv[3][0], c.uv[3][1], "top right");
        // The quad stays in the sprite's own space, the size of the rectangle.
        EXPECT_EQ(quad.bl.vertices, Vec3(0, 0, 0));
        // Rotation affects texture coordinates only. The rotated 2 x 4 case still has its top
        // right vertex at (2, 4), not (4, 2).
        EXPECT_EQ(quad.tr.vertices, Vec3(c.rect.size.width, c.rect.size.height, 0));
        EXPECT_EQ(sprite->getContentSize(), c.rect.size);
    }
}

// The offset position is the cut's bottom-left corner inside the untrimmed image: half the size
// difference plus the frame's offset from the centre. A flip negates that offset on its axis, so
// the trimmed picture is mirrored within the full image and not just within its own cut.
TEST_F(SpriteTest, TrimmedFramesKeepTheirPlaceAndFlipsMirrorIt) {
    // A 4 x 2 cut of an 8 x 4 image, 1 pixel right of and half a pixel below the centre.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(blank(16, 16), Rect(0, 0, 4, 2), false, Vec2(1, -0.5f), Size(8, 4));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The content size is that of the untrimmed image, which keeps layout independent of how
    // tightly a frame was cut.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    // x = (8 - 4) / 2 + 1 = 3 and y = (4 - 2) / 2 - 0.5 = 0.5. Adding the cut's 4 x 2 gives the
    // top right vertex (7, 2.5).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(3, 0.5f));
    EXPECT_EQ(sprite->getQuad().bl.vertices, Vec3(3, 0.5f, 0));
    EXPECT_EQ(sprite->getQuad().tr.vertices, Vec3(7, 2.5f, 0));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    sprite->setFlippedX(true);
    // With the x offset negated, x = 2 - 1 = 1, while y is untouched.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 0.5f));
    // The right edge of the cut is at 4 / 16 = 0.25, and flipping brings it to the left corners.
    EXPECT_EQ(sprite->getQuad().bl.texCoords.u, 0.25f) << "u = right at the bottom-left corner";
    sprite->setFlippedY(true);
    // With the y offset negated as well, y = 1 + 0.5 = 1.5.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 1.5f));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame)) << "flips do not change the frame";

    // The same flag again recomputes nothing: a vertex rectangle set meanwhile stays unused.
    const Vec3 topRight = sprite->getQuad().tr.vertices;
    sprite->setVertexRect(Rect(0, 0, 1, 1));
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getQuad().tr.vertices, topRight);
}

// Frames are described in pixels here while the sprite works in points, so at factor 2 a value is
// halved on the way in and doubled on the way out. The round trip must give back the original
// pixels, and the rebuilt frame must count as displayed although it need not be the object first
// passed in.
TEST_F(SpriteTest, FramesComeBackInPixelsAndCompareByRectangleTextureAndOffset) {
    director()->setContentScaleFactor(2.0f);
    Texture2D* tex = blank(32, 32);
    Texture2D* other = blank(32, 32);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(tex, Rect(4, 6, 8, 10), false, Vec2(2, -2), Size(12, 14));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // (4, 6, 8, 10) pixels divided by 2.
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 3, 4, 5));

    SpriteFrame* shown = sprite->getSpriteFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTexture(), tex);
    EXPECT_EQ(shown->getRectInPixels(), Rect(4, 6, 8, 10));
    EXPECT_EQ(shown->getOffsetInPixels(), Vec2(2, -2));
    EXPECT_EQ(shown->getOriginalSizeInPixels(), Size(12, 14));
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));

    struct Case {
        const char* name;
        SpriteFrame* frame;
    };
    // Each frame departs from the displayed one in a single respect, so a comparison that skipped
    // the rectangle, the texture or the offset would be caught by its own case. Null must be
    // answered with false.
    const Case others[] = {
        {"other rectangle",
         SpriteFrame::createWithTexture(tex, Rect(4, 6, 8, 12), false, Vec2(2, -2), Size(12, 14))},
        {"other texture",
         SpriteFrame::createWithTexture(other, Rect(4, 6, 8, 10), false, Vec2(2, -2), Size(12, 14))},
        {"other offset",
         SpriteFrame::createWithTexture(tex, Rect(4, 6, 8, 10), false, Vec2(2, 0), Size(12, 14))},
        {"no frame", nullptr},
    };
    for (const Case& c : others) EXPECT_FALSE(sprite->isFrameDisplayed(c.frame)) << c.name;
}

// Names are resolved when the call is made: the frame cache serves sprite creation and
// `setSpriteFrame`, and the animation cache serves the animation name with a frame index. The two
// frames have different rectangles on one texture, which is enough for `isFrameDisplayed` to tell
// them apart.
TEST_F(SpriteTest, FramesByNameComeFromTheCaches) {
    Texture2D* tex = blank(16, 16);
    SpriteFrame* walk0 = SpriteFrame::createWithTexture(tex, Rect(0, 0, 4, 4));
    SpriteFrame* walk1 = SpriteFrame::createWithTexture(tex, Rect(4, 0, 6, 4));
    SpriteFrameCache::getInstance()->addSpriteFrame(walk0, "walk0.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(walk1, "walk1.png");

    Sprite* sprite = Sprite::createWithSpriteFrameName("walk0.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(walk0));
    sprite->setSpriteFrame("walk1.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(walk1));

    Vector<SpriteFrame*> frames;
    frames.pushBack(walk0);
    frames.pushBack(walk1);
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "walk");
    // The sprite shows walk1 at this point, so reaching walk0 proves that the call had an effect.
    // The animation holds two frames, which makes 0 and 1 its valid indices and 2 the first one
    // outside.
    sprite->setDisplayFrameWithAnimationName("walk", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(walk0));
    // Unknown animations and indices outside the animation leave the frame as it is.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(walk0));

    // An unknown name and a null frame both yield null instead of a sprite with nothing to show.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, FilesComeFromTheTextureCache) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kite-sprite-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Four bytes for each of the 6 x 4 pixels, all 255: opaque white. Unequal sides would reveal a
    // swapped width and height.
    const std::vector<uint8_t> rgba(6 * 4 * 4, 255);
    ASSERT_TRUE(platform::writePng((folder / "six-by-four.png").string(), rgba.data(), 6, 4));
    // With the folder on the search path, the bare file name is enough for loading and for asking
    // the texture cache afterwards.
    FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);

    Sprite* whole = Sprite::create("six-by-four.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getTexture(), director()->getTextureCache()->getTextureForKey("six-by-four.png"));
    EXPECT_EQ(whole->getContentSize(), Size(6, 4));
    Sprite* part = Sprite::create("six-by-four.png", Rect(1, 1, 2, 2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(2, 2));

    // Starts as the 0 x 0 sprite with the white fallback, so the rectangle seen after `setTexture`
    // can only come from the file's texture.
    Sprite* retextured = Sprite::create();
    retextured->setTexture(std::string("six-by-four.png"));
    EXPECT_EQ(retextured->getTexture(), whole->getTexture());
    EXPECT_EQ(retextured->getTextureRect(), Rect(0, 0, 6, 4));
    // A file that loads no texture changes nothing.
    retextured->setTexture(std::string("missing.png"));
    EXPECT_EQ(retextured->getTexture(), whole->getTexture());
    EXPECT_EQ(retextured->getTextureRect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(retextured->getContentSize(), Size(6, 4));

    // Creation fails as a whole when the file gives no texture, with or without a rectangle,
    // unlike `setTexture`, which keeps the old state.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("missing.png", Rect(0, 0, 1, 1)), nullptr);
    std::filesystem::remove_all(folder);
}

// With premultiplied alpha each colour channel is scaled by opacity / 255: 200 * 128 / 255 is
// about 100.4 and is stored as 100, and likewise 100 becomes 50 and 50 becomes 25. With straight
// alpha the channels stay as set and only alpha changes. Opacity 255 leaves the colour whole and 0
// clears every channel.
TEST_F(SpriteTest, ColourAndOpacityReachEveryCorner) {
    struct Case {
        bool premultiplied;
        uint8_t opacity;
        Color4B expected;
    };
    const Case cases[] = {
        {false, 128, Color4B(200, 100, 50, 128)},
        {true, 128, Color4B(100, 50, 25, 128)},
        {true, 255, Color4B(200, 100, 50, 255)},
        {true, 0, Color4B(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The modulation is not set by hand; it follows from the texture's alpha kind.
        Sprite* sprite = Sprite::createWithTexture(quadrants(c.premultiplied));
        sprite->setColor(Color3B(200, 100, 50));
        sprite->setOpacity(c.opacity);
        for (const QuadVertex* corner :
             {&sprite->getQuad().bl, &sprite->getQuad().br, &sprite->getQuad().tl, &sprite->getQuad().tr})
            EXPECT_EQ(corner->colors, c.expected) << c.premultiplied << " opacity " << int(c.opacity);
    }

    // Switching the modulation off puts the plain colour back.
    Sprite* sprite = Sprite::createWithTexture(quadrants(true));
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(128);
    // The quad held (100, 50, 25, 128) before this call. Getting 200, 100 and 50 back exactly
    // requires the unscaled colour to be kept apart from the quad, as the scaled values have lost
    // precision.
    sprite->setOpacityModifyRGB(false);
    EXPECT_EQ(sprite->getQuad().tr.colors, Color4B(200, 100, 50, 128));
}

// Two textures with different GL names show which one is reported: the sprite's own while it
// stands alone, and the batch's once it has been added to one.
TEST_F(SpriteTest, DescriptionNamesTheTextureInUse) {
    Texture2D* own = quadrants();
    Texture2D* sheet = quadrants();
    Sprite* sprite = Sprite::createWithTexture(own);
    sprite->setTag(7);
    EXPECT_EQ(sprite->getDescription(),
              "<Sprite | Tag = 7, TextureID = " + std::to_string(own->getName()) + ">");

    SpriteBatchNode* batch = keep(SpriteBatchNode::createWithTexture(sheet));
    batch->addChild(sprite);
    EXPECT_EQ(sprite->getDescription(),
              "<Sprite | Tag = 7, TextureID = " + std::to_string(sheet->getName()) + ">");
}

// A batched sprite has its quad recomputed on the batch's update, so a setter that failed to raise
// the dirty flag would leave the old position in use. Children depend on the parent's transform
// and must be marked with it. Every value in the table differs from a new sprite's default, so no
// call is a mere repetition of the current state.
TEST_F(SpriteTest, EveryTransformSetterMarksABatchedSpriteAndItsSpriteChildrenDirty) {
    struct Case {
        const char* name;
        std::function<void(Sprite*)> change;
    };
    const Case cases[] = {
        {"scale x", [](Sprite* s) { s->setScaleX(2); }},
        {"scale y", [](Sprite* s) { s->setScaleY(2); }},
        {"scale", [](Sprite* s) { s->setScale(2); }},
        {"scale x and y", [](Sprite* s) { s->setScale(2, 3); }},
        {"position", [](Sprite* s) { s->setPosition(Vec2(1, 2)); }},
        {"position x, y", [](Sprite* s) { s->setPosition(1, 2); }},
        {"position z", [](Sprite* s) { s->setPositionZ(1); }},
        {"skew x", [](Sprite* s) { s->setSkewX(10); }},
        {"skew y", [](Sprite* s) { s->setSkewY(10); }},
        {"anchor", [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); }},
        {"visible", [](Sprite* s) { s->setVisible(false); }},
        {"rotation", [](Sprite* s) { s->setRotation(30); }},
        {"rotation skew x", [](Sprite* s) { s->setRotationSkewX(30); }},
        {"rotation skew y", [](Sprite* s) { s->setRotationSkewY(30); }},
    };
    Texture2D* tex = quadrants();
    for (const Case& c : cases) {
        // A new batch and new sprites for each case, since a flag left over from an earlier change
        // would hide a setter that does nothing.
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
        Sprite* parent = Sprite::createWithTexture(tex);
        Sprite* child = Sprite::createWithTexture(tex);
        parent->addChild(child);
        // A plain node among the children: marking has to cope with a child that is not a sprite.
        parent->addChild(Node::create());
        batch->addChild(parent);
        // Clears the flags raised by creation and by joining the batch. The two assertions below
        // confirm it, as otherwise the final checks would prove nothing.
        batch->updateTransform();
        ASSERT_FALSE(parent->isDirty()) << c.name;
        ASSERT_FALSE(child->isDirty()) << c.name;
        c.change(parent);
        EXPECT_TRUE(parent->isDirty()) << c.name;
        EXPECT_TRUE(child->isDirty()) << c.name;
    }
}

} // namespace
} // namespace kite
