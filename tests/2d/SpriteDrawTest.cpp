#include "2d/Sprite.h"

#include "2d/SpriteFrame.h"

#include "SpriteDrawingFixture.h"
#include "support/GLCallRecorder.h"

#include <cstdlib>

namespace kite {
namespace {

using test::kBluePixel;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::kWhitePixel;
using test::kYellowPixel;
using test::Pixel;

class SpriteDrawTest : public test::SpriteDrawingTest {
protected:
    // A sprite scaled by `scale` with its centre at the middle of the frame, under a root node.
    Sprite* centred(Sprite* sprite, float scale) {
        sprite->setScale(scale);
        sprite->setPosition(32, 32);
        root()->addChild(sprite);
        return sprite;
    }

    Node* root() {
        if (!_root) _root = keep(Node::create());
        return _root;
    }

    void expectNear(const Pixel& actual, const Pixel& expected, int tolerance, const char* what) {
        for (size_t i = 0; i < 4; ++i)
            EXPECT_LE(std::abs(int(actual[i]) - int(expected[i])), tolerance)
                << what << " channel " << i << ": " << int(actual[i]) << " for " << int(expected[i]);
    }

private:
    Node* _root = nullptr;
};

TEST_F(SpriteDrawTest, TexelsLandWhereTheFlipsPutThem) {
    struct Case {
        bool flippedX;
        bool flippedY;
        Pixel topLeft, topRight, bottomLeft, bottomRight;
    };
    // Texture row v = 0 is drawn at the top.
    const Case cases[] = {
        {false, false, kRedPixel, kGreenPixel, kBluePixel, kWhitePixel},
        {true, false, kGreenPixel, kRedPixel, kWhitePixel, kBluePixel},
        {false, true, kBluePixel, kWhitePixel, kRedPixel, kGreenPixel},
        {true, true, kWhitePixel, kBluePixel, kGreenPixel, kRedPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipped x " << c.flippedX << ", y " << c.flippedY);
        Sprite* sprite = Sprite::createWithTexture(quadrants());
        sprite->setFlippedX(c.flippedX);
        sprite->setFlippedY(c.flippedY);
        centred(sprite, 16);
        render(root());
        // The 32 x 32 sprite covers 16 to 48 on both axes.
        EXPECT_EQ(pixel(24, 40), c.topLeft);
        EXPECT_EQ(pixel(40, 40), c.topRight);
        EXPECT_EQ(pixel(24, 24), c.bottomLeft);
        EXPECT_EQ(pixel(40, 24), c.bottomRight);
        EXPECT_EQ(pixel(12, 32), kClearPixel);
        EXPECT_EQ(pixel(52, 32), kClearPixel);
        root()->removeAllChildren();
    }
}

TEST_F(SpriteDrawTest, RotatedRectangleIsShownUpright) {
    // A 2 x 4 image stored turned on its side: texture row 0 is its left column, read upwards.
    Texture2D* sheet = texture(4, 2,
                               {kRedPixel, kGreenPixel, kWhitePixel, kYellowPixel, // row v = 0
                                kBluePixel, kBluePixel, kBluePixel, kBluePixel});
    Sprite* sprite = centred(Sprite::createWithTexture(sheet, Rect(0, 0, 2, 4), true), 8);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 4));
    render(root());
    // 16 x 32 pixels from (24, 16).
    EXPECT_EQ(pixel(28, 20), kRedPixel);
    EXPECT_EQ(pixel(28, 28), kGreenPixel);
    EXPECT_EQ(pixel(28, 36), kWhitePixel);
    EXPECT_EQ(pixel(28, 44), kYellowPixel);
    EXPECT_EQ(pixel(36, 20), kBluePixel);
    EXPECT_EQ(pixel(36, 44), kBluePixel);
    EXPECT_EQ(pixel(20, 32), kClearPixel);
    EXPECT_EQ(pixel(28, 50), kClearPixel);
}

TEST_F(SpriteDrawTest, TrimmedFrameDrawsWhereTheUntrimmedImageWouldBe) {
    // The green texel alone, cut from a 4 x 4 image whose centre lies 1 point left of and below it.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(quadrants(), Rect(1, 0, 1, 1), false, Vec2(1, 1), Size(4, 4));
    Sprite* sprite = centred(Sprite::createWithSpriteFrame(frame), 8);
    render(root());
    // Content from 16 to 48; the texel from 16 + 2.5 x 8 = 36 to 44.
    EXPECT_EQ(pixel(40, 40), kGreenPixel);
    EXPECT_EQ(pixel(32, 32), kClearPixel);
    EXPECT_EQ(pixel(24, 40), kClearPixel);

    sprite->setFlippedX(true);
    render(root());
    EXPECT_EQ(pixel(24, 40), kGreenPixel) << "the offset is mirrored";
    EXPECT_EQ(pixel(40, 40), kClearPixel);
}

TEST_F(SpriteDrawTest, ColourAndOpacityTintThePixels) {
    struct Case {
        const char* name;
        bool premultiplied;
        uint8_t opacity;
        // Over a cleared, transparent frame.
        Pixel expected;
    };
    const Case cases[] = {
        {"opaque", false, 255, {200, 100, 50, 255}},
        {"straight alpha, half", false, 128, {100, 50, 25, 64}},
        {"premultiplied, half", true, 128, {100, 50, 25, 128}},
        {"premultiplied, none", true, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture(1, 1, {kWhitePixel}, c.premultiplied));
        sprite->setColor(Color3B(200, 100, 50));
        sprite->setOpacity(c.opacity);
        centred(sprite, 16);
        render(root());
        expectNear(pixel(32, 32), c.expected, 2, c.name);
        root()->removeAllChildren();
    }

    // No texture: the white texture tinted; a 0 x 0 sprite shows nothing until it has a size.
    Sprite* plain = centred(Sprite::create(), 1);
    plain->setColor(Color3B(0, 0, 255));
    render(root());
    EXPECT_EQ(pixel(32, 32), kClearPixel);
    plain->setTextureRect(Rect(0, 0, 16, 16));
    render(root());
    EXPECT_EQ(pixel(32, 32), kBluePixel);
}

TEST_F(SpriteDrawTest, SpritesOfOneTextureShareADrawCall) {
    Texture2D* shared = quadrants();
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::createWithTexture(shared, Rect(0, 0, 1, 1));
        sprite->setScale(8);
        sprite->setPosition(8 + 16 * i, 8);
        root()->addChild(sprite, i);
    }
    {
        test::GLCallRecorder gl;
        render(root());
        EXPECT_EQ(gl.count("glDrawElements"), 1) << gl.format();
    }
    for (int x : {8, 24, 40}) EXPECT_EQ(pixel(x, 8), kRedPixel) << x;

    // Another texture between them splits the run in three.
    Sprite* other = Sprite::createWithTexture(quadrants(), Rect(1, 0, 1, 1));
    other->setScale(8);
    other->setPosition(56, 8);
    root()->addChild(other, 1);
    {
        test::GLCallRecorder gl;
        render(root());
        EXPECT_EQ(gl.count("glDrawElements"), 3) << gl.format();
    }
    EXPECT_EQ(pixel(56, 8), kGreenPixel);

    // Outside the window: nothing is queued.
    root()->removeAllChildren();
    Sprite* away = Sprite::createWithTexture(shared);
    away->setPosition(-100, -100);
    root()->addChild(away);
    {
        test::GLCallRecorder gl;
        render(root());
        EXPECT_EQ(gl.count("glDrawElements"), 0) << gl.format();
    }
}

} // namespace
} // namespace kite
