/*
 * Checks a sprite that takes its position and rotation from a Chipmunk body, by reading its
 * getters, its matrix and the pixels it draws. Setters write through to the body, while changes
 * made on the body directly must show up without the sprite being told. The two sides measure
 * angles differently: the body in radians counter-clockwise, the node in degrees clockwise, so
 * signs flip between them. The tests own the bodies through BodyPtr and hand the sprite a bare
 * pointer. Rotation can be cut loose from the body, and a sprite without one must match a plain
 * Sprite exactly.
 */
#include "physics/PhysicsSprite.h"

#include "2d/SpriteDrawingFixture.h"
#include "2d/sprites/SpriteFrame.h"
#include "core/Node.h"
#include "math/MathBase.h"

#include <chipmunk/chipmunk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kite::test {
namespace {

using extension::PhysicsSprite;

// A cpBody is allocated by the C library, so it has to go back through cpBodyFree rather than
// delete.
struct BodyDeleter {
    void operator()(cpBody* body) const { cpBodyFree(body); }
};
using BodyPtr = std::unique_ptr<cpBody, BodyDeleter>;

// Mass and moment are both 1. The body is put in no space, so nothing moves it except the calls a
// test makes. The angle is in radians.
BodyPtr makeBody(float x, float y, float angle = 0) {
    BodyPtr body(cpBodyNew(1, 1));
    cpBodySetPosition(body.get(), cpv(x, y));
    cpBodySetAngle(body.get(), angle);
    return body;
}

// Sprites over the red, green / blue, white 2 x 2 texture.
class PhysicsSpriteTest : public SpriteDrawingTest {
protected:
    // The frame is 2 x 2, so a scale of 10 makes the sprite 20 x 20 pixels. EXPECT is used because
    // ASSERT returns without a value and cannot stand in a function that returns one.
    PhysicsSprite* sprite() {
        PhysicsSprite* made = PhysicsSprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(quadrants(), Rect(0, 0, 2, 2)));
        EXPECT_NE(made, nullptr);
        return keep(made);
    }

    // The sprite drawn under an untransformed root.
    std::vector<uint8_t> draw(Node* sprite) {
        Node* root = keep(Node::create());
        root->addChild(sprite);
        render(root);
        // Detached without cleanup, so the sprite can still be used after its temporary root.
        root->removeChild(sprite, false);
        return frame();
    }

    static Pixel at(const std::vector<uint8_t>& frame, int x, int y) {
        // Rows follow each other, kSize pixels wide with four bytes to a pixel, so (1, 0) starts
        // at byte 4. Row 0 is the bottom one: the tests read the top corners at the larger y.
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }
};

TEST_F(PhysicsSpriteTest, PositionAndRotationAreTheBodys) {
    PhysicsSprite* s = sprite();
    BodyPtr body = makeBody(100, 50, kPi / 2);
    s->setCPBody(body.get());
    EXPECT_EQ(s->getCPBody(), body.get());

    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(s->getPositionX(), 100);
    EXPECT_FLOAT_EQ(s->getPositionY(), 50);
    float x = 0, y = 0;
    s->getPosition(&x, &y);
    EXPECT_EQ(Vec2(x, y), Vec2(100, 50));
    // A quarter turn counter-clockwise on the body, +pi/2, reads as -90 degrees on the node.
    EXPECT_NEAR(s->getRotation(), -90, 1e-4);

    // With a body attached, the setters change the body itself, not a position or angle kept
    // beside it.
    s->setPosition(Vec2(7, 8));
    EXPECT_EQ(cpBodyGetPosition(body.get()).x, 7);
    EXPECT_EQ(cpBodyGetPosition(body.get()).y, 8);
    s->setRotation(90);
    EXPECT_NEAR(cpBodyGetAngle(body.get()), -kPi / 2, 1e-6);
    EXPECT_NEAR(s->getRotation(), 90, 1e-4);

    // A missing output leaves the other alone.
    float untouched = -1;
    // Each call passes one null, and then neither coordinate is written: the value stays -1
    // instead of becoming 7 or 8, where the body now stands.
    s->getPosition(&untouched, nullptr);
    s->getPosition(nullptr, &untouched);
    EXPECT_EQ(untouched, -1);
}

// Each sprite has a position of its own: reading one leaves what another returned intact.
TEST_F(PhysicsSpriteTest, EachSpriteReturnsItsOwnPosition) {
    PhysicsSprite* first = sprite();
    PhysicsSprite* second = sprite();
    BodyPtr a = makeBody(1, 2);
    BodyPtr b = makeBody(3, 4);
    first->setCPBody(a.get());
    second->setCPBody(b.get());
    // Both references are taken before either is checked. If the sprites shared one buffer for the
    // result, the second call would turn the first into (3, 4).
    const Vec2& firstPosition = first->getPosition();
    const Vec2& secondPosition = second->getPosition();
    EXPECT_EQ(firstPosition, Vec2(1, 2));
    EXPECT_EQ(secondPosition, Vec2(3, 4));
}

TEST_F(PhysicsSpriteTest, IgnoringBodyRotationKeepsTheNodesRotation) {
    PhysicsSprite* s = sprite();
    BodyPtr body = makeBody(0, 0, 0.25f);
    s->setCPBody(body.get());
    s->setIgnoreBodyRotation(true);
    EXPECT_TRUE(s->getIgnoreBodyRotation());
    // Now the rotation goes to the node alone, so the body must still report its 0.25 radians
    // afterwards.
    s->setRotation(30);
    EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetAngle(body.get())), 0.25f);
    EXPECT_FLOAT_EQ(s->getRotation(), 30);
    const Mat4& m = s->getNodeToParentTransform();
    // Thirty degrees clockwise is -pi/6, which gives about 0.866 and -0.5. Had the body's 0.25
    // radians been used, the first element would be about 0.969.
    EXPECT_NEAR(m.m[0], std::cos(-kPi / 6), 1e-5);
    EXPECT_NEAR(m.m[1], std::sin(-kPi / 6), 1e-5);
}

// The angle is the body's, in radians, and column0 is its (cos, sin), the direction of the
// sprite's x axis. The y axis follows from it as (-sin, cos), so it needs no field.
struct TransformCase {
    const char* name;
    float angle;
    Vec2 scale;
    bool ignoreAnchor;
    float skewX;
    Vec2 translation;
    Vec2 column0; // before scaling
};

class PhysicsSpriteTransformTest : public PhysicsSpriteTest,
                                   public ::testing::WithParamInterface<TransformCase> {};

// Body at (100, 50), content 20 x 10, anchor in the middle.
TEST_P(PhysicsSpriteTransformTest, TransformComesFromTheBody) {
    const TransformCase& c = GetParam();
    PhysicsSprite* s = sprite();
    BodyPtr body = makeBody(100, 50, c.angle);
    s->setCPBody(body.get());
    s->setContentSize(Size(20, 10));
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setScale(c.scale.x, c.scale.y);
    s->ignoreAnchorPointForPosition(c.ignoreAnchor);
    s->setSkewX(c.skewX);
    EXPECT_TRUE(s->isDirty());

    const Mat4& m = s->getNodeToParentTransform();
    // The translation is the body's position minus the anchor offset after scaling and turning.
    // The offset is (10, 5), so Plain gives (90, 45). Scaled by (2, 3) it is (20, 15), giving (80,
    // 35). Turned a quarter it becomes (-5, 10), giving (105, 40).
    EXPECT_NEAR(m.m[12], c.translation.x, 1e-4);
    EXPECT_NEAR(m.m[13], c.translation.y, 1e-4);
    // Elements 0 and 1 are the x axis and take scale.x; 4 and 5 are the y axis and take scale.y.
    EXPECT_NEAR(m.m[0], c.column0.x * c.scale.x, 1e-5);
    EXPECT_NEAR(m.m[1], c.column0.y * c.scale.x, 1e-5);
    EXPECT_NEAR(m.m[4], -c.column0.y * c.scale.y, 1e-5);
    EXPECT_NEAR(m.m[5], c.column0.x * c.scale.y, 1e-5);
    EXPECT_EQ(m.m[10], 1);
    // The anchor shifts only the matrix: the position stays the body's, also where the translation
    // differs from it.
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
}

// SkewPlaysNoPart expects the same numbers as Plain although it sets a skew of 30, since a matrix
// built from the body leaves the skew out.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSpriteTransformTest,
    ::testing::Values(TransformCase{"Plain", 0, {1, 1}, false, 0, {90, 45}, {1, 0}},
                      TransformCase{"Scaled", 0, {2, 3}, false, 0, {80, 35}, {1, 0}},
                      TransformCase{"QuarterTurn", kPi / 2, {1, 1}, false, 0, {105, 40}, {0, 1}},
                      TransformCase{"IgnoresAnchor", 0, {1, 1}, true, 0, {100, 50}, {1, 0}},
                      TransformCase{"SkewPlaysNoPart", 0, {1, 1}, false, 30, {90, 45}, {1, 0}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// The body angle is in radians and the node rotation in degrees. The node rotation is applied only
// when ignoreBodyRotation is set. The four pixels are the colours expected at the corners as seen
// in the window.
struct DrawCase {
    const char* name;
    float bodyAngle;
    bool ignoreBodyRotation;
    float nodeRotation;
    Pixel topLeft, topRight, bottomLeft, bottomRight;
};

class PhysicsSpriteDrawTest : public PhysicsSpriteTest, public ::testing::WithParamInterface<DrawCase> {};

// A 20 x 20 sprite on a body at (32, 32): quadrants sampled 5 pixels from the centre.
TEST_P(PhysicsSpriteDrawTest, DrawnWhereTheBodyIsAndTurnedAsItIs) {
    const DrawCase& c = GetParam();
    PhysicsSprite* s = sprite();
    // The sprite covers 22 to 42 on both axes, so samples at 27 and 37 fall near the middle of a
    // quadrant, away from the seams between colours.
    s->setScale(10);
    BodyPtr body = makeBody(32, 32, c.bodyAngle);
    s->setCPBody(body.get());
    s->setIgnoreBodyRotation(c.ignoreBodyRotation);
    if (c.ignoreBodyRotation) {
        s->setRotation(c.nodeRotation);
        EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetAngle(body.get())), c.bodyAngle);
    }

    const std::vector<uint8_t> pixels = draw(s);
    EXPECT_EQ(at(pixels, 27, 37), c.topLeft);
    EXPECT_EQ(at(pixels, 37, 37), c.topRight);
    EXPECT_EQ(at(pixels, 27, 27), c.bottomLeft);
    EXPECT_EQ(at(pixels, 37, 27), c.bottomRight);
    // Both points lie just outside the 22 to 42 span, so they catch a sprite that is drawn too
    // large or off its place.
    EXPECT_EQ(at(pixels, 20, 32), kClearPixel);
    EXPECT_EQ(at(pixels, 44, 32), kClearPixel);
}

// Upright, red is at the top left. A quarter turn counter-clockwise carries it to the bottom left
// and brings green from the top right to the top left. The clockwise case moves red to the top
// right instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSpriteDrawTest,
    ::testing::Values(
        DrawCase{"Upright", 0, false, 0, kRedPixel, kGreenPixel, kBluePixel, kWhitePixel},
        // A quarter turn counter-clockwise of the body.
        DrawCase{"BodyTurned", kPi / 2, false, 0, kGreenPixel, kWhitePixel, kRedPixel, kBluePixel},
        // A quarter turn clockwise of the node, the body's angle ignored.
        DrawCase{"NodeTurned", kPi / 2, true, 90, kBluePixel, kRedPixel, kWhitePixel, kGreenPixel}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// A body that starts outside the window and then moves in is drawn where it arrives, though
// nothing in the tree marked a transform changed after the first frame.
TEST_F(PhysicsSpriteTest, DrawingFollowsTheBodyFrameByFrame) {
    PhysicsSprite* s = sprite();
    s->setScale(10);
    BodyPtr body = makeBody(200, 200);
    s->setCPBody(body.get());
    Node* root = keep(Node::create());
    root->addChild(s);
    Node* child = Node::create();
    s->addChild(child);
    // Visits the tree with parent flags of 0, so nothing from above reports a changed transform
    // and the sprite has to notice the body's move by itself.
    const auto renderUnchanged = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    };

    render(root);
    EXPECT_EQ(pixel(32, 32), kClearPixel);

    // The body is moved through Chipmunk directly, so no setter of the sprite runs.
    cpBodySetPosition(body.get(), cpv(32, 32));
    renderUnchanged();
    EXPECT_EQ(pixel(27, 37), kRedPixel);

    cpBodySetPosition(body.get(), cpv(12, 12));
    renderUnchanged();
    // At (12, 12) the sprite covers 2 to 22, so its old place is clear again, and the red and
    // white corners are found 5 pixels from the new centre.
    EXPECT_EQ(pixel(37, 27), kClearPixel);
    EXPECT_EQ(pixel(7, 17), kRedPixel);
    EXPECT_EQ(pixel(17, 7), kWhitePixel);
    // Children are placed from the body too.
    renderUnchanged();
    // The child sits at the sprite's lower left corner. The middle anchor of a 2 x 2 sprite is (1,
    // 1), 10 pixels after scaling, and 12 - 10 = 2.
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 2);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[13], 2);
}

// Without a body the sprite answers and draws as a plain sprite.
TEST_F(PhysicsSpriteTest, WithoutABodyItIsAPlainSprite) {
    PhysicsSprite* s = sprite();
    EXPECT_EQ(s->getCPBody(), nullptr);
    s->setScale(10);
    s->setPosition(Vec2(32, 32));
    s->setRotation(90);
    // A body attached for a while and taken away again leaves no trace.
    BodyPtr body = makeBody(5, 5, 1);
    s->setCPBody(body.get());
    // The result is dropped on purpose: the call makes the sprite build a matrix from the body,
    // which must not be reused once the body is gone.
    s->getNodeToParentTransform();
    s->setCPBody(nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(32, 32));
    EXPECT_EQ(s->getPositionX(), 32);
    EXPECT_EQ(s->getPositionY(), 32);
    float x = 0, y = 0;
    s->getPosition(&x, &y);
    EXPECT_EQ(Vec2(x, y), Vec2(32, 32));
    EXPECT_EQ(s->getRotation(), 90);

    // A control with the same scale, position and rotation, against which the detached sprite is
    // compared.
    Sprite* plain =
        keep(Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(quadrants(), Rect(0, 0, 2, 2))));
    plain->setScale(10);
    plain->setPosition(Vec2(32, 32));
    plain->setRotation(90);
    EXPECT_EQ(s->isDirty(), plain->isDirty());
    const Mat4& own = s->getNodeToParentTransform();
    const Mat4& expected = plain->getNodeToParentTransform();
    // Compared without tolerance: the sprite must yield the very same matrix as the plain one, not
    // just a close one.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(own.m[i], expected.m[i]) << "element " << i;

    const std::vector<uint8_t> pixels = draw(s);
    // Ninety degrees clockwise brings blue from the bottom left to the top left, red to the top
    // right and green to the bottom right.
    EXPECT_EQ(at(pixels, 27, 37), kBluePixel);
    EXPECT_EQ(at(pixels, 37, 37), kRedPixel);
    EXPECT_EQ(at(pixels, 37, 27), kGreenPixel);
}

// Failure shows as null from the creator, so callers must test the result before using it. That
// holds for a missing file with or without a rectangle, a null frame and an unknown frame name.
TEST_F(PhysicsSpriteTest, CreatorsFailAsTheSpritesDo) {
    EXPECT_EQ(PhysicsSprite::create("no/such/file.png"), nullptr);
    EXPECT_EQ(PhysicsSprite::create("no/such/file.png", Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(PhysicsSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(PhysicsSprite::createWithSpriteFrameName("no such frame"), nullptr);
}

} // namespace
} // namespace kite::test
