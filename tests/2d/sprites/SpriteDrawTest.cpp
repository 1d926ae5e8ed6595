#include "2d/sprites/Sprite.h"

#include "2d/sprites/SpriteFrame.h"

#include "2d/SpriteDrawingFixture.h"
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

TEST_F(SpriteDrawTest, ChangesAfterTheFirstDrawMoveTheQuad) {
    Node* parent = Node::create();
    root()->addChild(parent);
    Sprite* sprite = Sprite::createWithTexture(quadrants(), Rect(0, 0, 1, 1));
    sprite->setScale(8);
    sprite->setPosition(8, 8);
    parent->addChild(sprite);
    render(root());
    EXPECT_EQ(pixel(8, 8), kRedPixel);

    // Moved itself.
    sprite->setPosition(24, 8);
    render(root());
    EXPECT_EQ(pixel(8, 8), kClearPixel);
    EXPECT_EQ(pixel(24, 8), kRedPixel);

    // Moved by its parent only, out of the window and back.
    parent->setPosition(0, 32);
    render(root());
    EXPECT_EQ(pixel(24, 8), kClearPixel);
    EXPECT_EQ(pixel(24, 40), kRedPixel);
    parent->setPosition(-200, 0);
    {
        test::GLCallRecorder gl;
        render(root());
        EXPECT_EQ(gl.count("glDrawElements"), 0) << gl.format();
    }
    parent->setPosition(16, 0);
    render(root());
    EXPECT_EQ(pixel(40, 8), kRedPixel);

    // Turned about its anchor point by a rotation about the Y axis: the halves swap.
    Node* scaled = Node::create();
    scaled->setScale(8);
    root()->addChild(scaled);
    Sprite* wide = Sprite::createWithTexture(quadrants(), Rect(0, 0, 2, 1));
    wide->setPosition(5, 5);
    scaled->addChild(wide);
    render(root());
    EXPECT_EQ(pixel(36, 40), kRedPixel);
    EXPECT_EQ(pixel(44, 40), kGreenPixel);
    wide->setRotation3D(Vec3(0, 180, 0));
    render(root());
    EXPECT_EQ(pixel(36, 40), kGreenPixel);
    EXPECT_EQ(pixel(44, 40), kRedPixel);
}

TEST_F(SpriteDrawTest, SpritesBeyondOneBufferFillLandInTheirPlaces) {
    // One more sprite than the renderer's quad buffer holds, and one past that: the last of the
    // first fill, the first of the second and the very last are each shown on their own.
    Texture2D* shared = quadrants();
    const int count = Renderer::VBO_SIZE + 2;
    auto place = [](int i) -> Vec2 {
        if (i == Renderer::VBO_SIZE - 1) return Vec2(20, 4);
        if (i == Renderer::VBO_SIZE) return Vec2(36, 4);
        if (i == Renderer::VBO_SIZE + 1) return Vec2(52, 4);
        return Vec2(4, 4);
    };
    auto texel = [](int i) -> Rect {
        if (i == Renderer::VBO_SIZE - 1) return Rect(1, 0, 1, 1); // green
        if (i == Renderer::VBO_SIZE) return Rect(0, 1, 1, 1);     // blue
        return Rect(0, 0, 1, 1);                                  // red
    };
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(shared, texel(i));
        sprite->setScale(4);
        sprite->setPosition(place(i));
        root()->addChild(sprite);
    }
    {
        test::GLCallRecorder gl;
        render(root());
        EXPECT_EQ(gl.count("glDrawElements"), 2) << "one draw per buffer fill";
    }
    const struct {
        int x;
        Pixel colour;
    } shown[] = {{4, kRedPixel}, {20, kGreenPixel}, {36, kBluePixel}, {52, kRedPixel}, {12, kClearPixel}};
    for (const auto& [x, colour] : shown) EXPECT_EQ(pixel(x, 4), colour) << x;
}

} // namespace
} // namespace kite
