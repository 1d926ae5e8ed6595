/*
 * Renders sprites of a four-colour texture through a SpriteBatchNode and reads the pixels back
 * from the frame. One test compares a whole scene with the same scene drawn without a batch; the
 * others place squares so that a few sampled pixels reveal the drawing order, the growth of the
 * atlas or a late change. A render comes before the pixel checks, because they read the last frame
 * drawn. The fixture supplies the shared texture and a batch node of default capacity, and the
 * tests add their own sprites.
 */
#include "2d/sprites/SpriteBatchNode.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "renderer/TextureAtlas.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/GLCallRecorder.h"

#include <functional>
#include <vector>

namespace kite {
namespace {

using test::kBluePixel;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::kWhitePixel;
using test::Pixel;

class SpriteBatchNodeDrawTest : public test::SpriteDrawingTest {
protected:
    void SetUp() override {
        test::SpriteDrawingTest::SetUp();
        if (HasFatalFailure()) return;
        sheet = quadrants();
        batch = keep(SpriteBatchNode::createWithTexture(sheet));
        ASSERT_NE(batch, nullptr);
    }

    // One texel of the sheet (0 red, 1 green, 2 blue, 3 white) as a square of `size` points.
    Sprite* texel(int index, float size = 8) {
        Sprite* sprite = Sprite::createWithTexture(
            sheet, Rect(static_cast<float>(index % 2), static_cast<float>(index / 2), 1, 1));
        // A texel is 1 x 1 point, so the scale equals the edge length in points. Children of the
        // sprite are scaled along with it.
        sprite->setScale(size);
        return sprite;
    }

    // Renders the root while a recorder is alive and returns the number of draw calls. The
    // rendered frame stays available, so callers can sample pixels afterwards without rendering
    // again.
    int drawCalls(Node* root) {
        test::GLCallRecorder gl;
        render(root);
        return gl.count("glDrawElements");
    }

    Texture2D* sheet = nullptr;
    SpriteBatchNode* batch = nullptr;
};

// A tree of sprites of the sheet under `parent`: scaled, rotated, flipped, trimmed, with
// children on both sides of their parents and a hidden branch.
void buildScene(Node* parent, Texture2D* sheet) {
    Sprite* whole = Sprite::createWithTexture(sheet);
    whole->setScale(8);
    whole->setPosition(12, 12);
    whole->setFlippedX(true);
    parent->addChild(whole);

    Sprite* turned = Sprite::createWithTexture(sheet);
    turned->setScale(6);
    turned->setRotation(90);
    turned->setPosition(44, 16);
    parent->addChild(turned, 2);

    // Children in the parent's 2 x 2 point space: one below, one above it.
    Sprite* below = Sprite::createWithTexture(sheet, Rect(1, 1, 1, 1));
    below->setPosition(0, 2);
    turned->addChild(below, -1);
    Sprite* above = Sprite::createWithTexture(sheet, Rect(0, 1, 1, 1));
    above->setPosition(2, 0);
    above->setFlippedY(true);
    turned->addChild(above, 1);

    SpriteFrame* trimmed =
        SpriteFrame::createWithTexture(sheet, Rect(1, 0, 1, 1), false, Vec2(-0.5f, 0.5f), Size(3, 3));
    Sprite* cut = Sprite::createWithSpriteFrame(trimmed);
    cut->setScale(4);
    cut->setPosition(20, 46);
    cut->setAnchorPoint(Vec2(0, 0));
    parent->addChild(cut, -1);

    Sprite* hidden = Sprite::createWithTexture(sheet);
    hidden->setScale(6);
    hidden->setPosition(48, 48);
    // The child is left visible itself, so it must disappear through its parent.
    hidden->addChild(Sprite::createWithTexture(sheet, Rect(0, 0, 1, 1)));
    hidden->setVisible(false);
    parent->addChild(hidden);

    Sprite* tinted = Sprite::createWithTexture(sheet, Rect(1, 1, 1, 1));
    tinted->setScale(6);
    tinted->setPosition(52, 52);
    tinted->setColor(Color3B(255, 0, 255));
    parent->addChild(tinted, 1);
}

TEST_F(SpriteBatchNodeDrawTest, DrawsTheSameSpritesAsWhenTheyRenderThemselves) {
    Node* plain = keep(Node::create());
    buildScene(plain, sheet);
    render(plain);
    // A copy of the pixels, taken before the batch renders its own frame.
    const std::vector<uint8_t> expected = frame();

    buildScene(batch, sheet);
    EXPECT_EQ(drawCalls(batch), 1);
    const std::vector<uint8_t> batched = frame();

    size_t differing = 0, drawn = 0;
    // Four bytes per pixel, with the alpha in the last one; a pixel counts as drawn when its alpha
    // is not 0.
    for (size_t i = 0; i < expected.size(); i += 4) {
        if (expected[i + 3] != 0) ++drawn;
        if (!std::equal(expected.begin() + static_cast<std::ptrdiff_t>(i),
                        expected.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        batched.begin() + static_cast<std::ptrdiff_t>(i)))
            ++differing;
    }
    // Without this, two blank frames would compare equal and the test would pass for nothing.
    EXPECT_GT(drawn, 400u) << "the scene covers much of the frame";
    EXPECT_EQ(differing, 0u) << "of " << expected.size() / 4 << " pixels";
    // The hidden sprite would cover 12 x 12 points around (48, 48), from 42 to 54. The tinted one
    // covers 49 to 55, so (45, 45) would be touched by the hidden sprite alone.
    EXPECT_EQ(pixel(45, 45), kClearPixel) << "the hidden branch";
    EXPECT_EQ(pixel(52, 52), (Pixel{255, 0, 255, 255})) << "the tinted sprite";
}

TEST_F(SpriteBatchNodeDrawTest, ReorderingChangesWhichSpriteIsOnTop) {
    Sprite* red = texel(0, 16);
    Sprite* green = texel(1, 16);
    // Red spans x 20 to 36 and green 28 to 44. They overlap at x 32, while 24 is red alone and 40
    // green alone.
    red->setPosition(28, 32);
    green->setPosition(36, 32);
    batch->addChild(red, 1);
    batch->addChild(green, 0);
    render(batch);
    EXPECT_EQ(pixel(32, 32), kRedPixel);
    EXPECT_EQ(pixel(24, 32), kRedPixel);
    EXPECT_EQ(pixel(40, 32), kGreenPixel);

    batch->reorderChild(red, -1);
    render(batch);
    EXPECT_EQ(pixel(32, 32), kGreenPixel);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{red, green}));

    // Inside a batched sprite: the child below its parent comes on top when moved above.
    Sprite* blue = texel(2, 1);
    // Centred in green's 1 x 1 point space at scale 1, blue covers green exactly, so the pixel at
    // green's centre shows which of the two was drawn last.
    blue->setPosition(0.5f, 0.5f);
    green->addChild(blue, -1);
    render(batch);
    EXPECT_EQ(pixel(36, 32), kGreenPixel);
    green->reorderChild(blue, 1);
    render(batch);
    EXPECT_EQ(pixel(36, 32), kBluePixel);
}

TEST_F(SpriteBatchNodeDrawTest, GrowingPastTheCapacityKeepsEverySprite) {
    // 40 squares of 8 x 8 in 5 rows of 8, past the 29 of the default capacity.
    for (int i = 0; i < 40; ++i) {
        Sprite* sprite = texel(i % 4);
        sprite->setPosition(4.0f + 8.0f * static_cast<float>(i % 8), 4.0f + 8.0f * static_cast<float>(i / 8));
        batch->addChild(sprite);
    }
    // The full atlas of 29 grew once, to (29 + 1) * 4 / 3 = 40, which the 40 sprites fill exactly.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(drawCalls(batch), 1);
    const Pixel colours[] = {kRedPixel, kGreenPixel, kBluePixel, kWhitePixel};
    for (int i = 0; i < 40; ++i) EXPECT_EQ(pixel(4 + 8 * (i % 8), 4 + 8 * (i / 8)), colours[i % 4]) << i;
    // The five rows end at y 40, so a point in the sixth must stay empty.
    EXPECT_EQ(pixel(4, 44), kClearPixel);
}

TEST_F(SpriteBatchNodeDrawTest, ChangesAfterTheFirstFrameReachTheAtlas) {
    struct Case {
        const char* name;
        std::function<void(Sprite* parent, Sprite* child)> change;
        // Pixels at the parent's old place, the child's old place and (48, 48).
        Pixel atParent, atChild, atCorner;
    };
    // In "parent moved" the child spans 48 to 56 and so covers the corner pixel. In "child moved"
    // its centre lands at 8 + 2.5 * 16 = 48, as the parent's space starts at 8 and is scaled by
    // 16.
    const Case cases[] = {
        {"nothing", [](Sprite*, Sprite*) {}, kRedPixel, kGreenPixel, kClearPixel},
        {"parent moved", [](Sprite* p, Sprite*) { p->setPosition(48, 48); }, kClearPixel, kClearPixel,
         kGreenPixel},
        {"child moved", [](Sprite*, Sprite* c) { c->setPosition(2.5f, 2.5f); }, kRedPixel, kRedPixel,
         kGreenPixel},
        {"parent hidden", [](Sprite* p, Sprite*) { p->setVisible(false); }, kClearPixel, kClearPixel,
         kClearPixel},
        {"child recoloured", [](Sprite*, Sprite* c) { c->setColor(Color3B(0, 0, 0)); }, kRedPixel,
         Pixel{0, 0, 0, 255}, kClearPixel},
        {"child faded", [](Sprite*, Sprite* c) { c->setOpacity(0); }, kRedPixel, kRedPixel, kClearPixel},
        {"child removed", [](Sprite* p, Sprite* c) { p->removeChild(c, true); }, kRedPixel, kRedPixel,
         kClearPixel},
        {"parent removed", [](Sprite* p, Sprite*) { p->removeFromParentAndCleanup(true); }, kClearPixel,
         kClearPixel, kClearPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch->removeAllChildren();
        // A red 16 x 16 parent at (16, 16); its green child, 8 x 8, on its upper-right quarter.
        Sprite* parent = texel(0, 16);
        parent->setPosition(16, 16);
        Sprite* child = Sprite::createWithTexture(sheet, Rect(1, 0, 1, 1));
        child->setScale(0.5f);
        // The child's centre is at 8 + 0.75 * 16 = 20 and its edge is 0.5 * 16 = 8, so it spans 16
        // to 24. Pixel (12, 12) shows the parent alone and (20, 20) the child on top of it.
        child->setPosition(0.75f, 0.75f);
        parent->addChild(child);
        batch->addChild(parent);
        // This first frame puts the unchanged quads into the atlas. The change then has to update
        // quads already written, which a change made before any drawing would not test.
        render(batch);
        ASSERT_EQ(pixel(12, 12), kRedPixel);
        ASSERT_EQ(pixel(20, 20), kGreenPixel);

        c.change(parent, child);
        render(batch);
        EXPECT_EQ(pixel(12, 12), c.atParent);
        EXPECT_EQ(pixel(20, 20), c.atChild);
        EXPECT_EQ(pixel(48, 48), c.atCorner);
    }
}

} // namespace
} // namespace kite
