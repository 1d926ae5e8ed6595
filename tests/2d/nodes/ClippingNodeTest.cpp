#include "2d/nodes/ClippingNode.h"
#include "2d/sprites/Sprite.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

class ClippingNodeTest : public SpriteDrawingTest {
protected:
    // A solid sprite of the colour covering the rectangle (x, y, w, h) in points.
    Sprite* solid(const Pixel& color, float x, float y, float w, float h) {
        Sprite* sprite = Sprite::createWithTexture(texture(1, 1, {color}));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(x, y);
        sprite->setScaleX(w);
        sprite->setScaleY(h);
        return sprite;
    }
    // A clipping node whose stencil covers (x, y, w, h) and whose child fills the frame.
    ClippingNode* clipping(float x, float y, float w, float h, const Pixel& fill) {
        ClippingNode* node = keep(ClippingNode::create(solid(kWhitePixel, x, y, w, h)));
        node->addChild(solid(fill, 0, 0, kSize, kSize));
        return node;
    }
};

TEST_F(ClippingNodeTest, ShowsChildrenOnlyWhereTheStencilDraws) {
    struct Case {
        bool inverted;
        Pixel inside;
        Pixel outside;
    };
    for (const Case& c : {Case{false, kRedPixel, kClearPixel}, Case{true, kClearPixel, kRedPixel}}) {
        SCOPED_TRACE(c.inverted);
        ClippingNode* node = clipping(16, 16, 16, 16, kRedPixel);
        node->setInverted(c.inverted);
        render(node);
        EXPECT_EQ(pixel(20, 20), c.inside);
        EXPECT_EQ(pixel(40, 40), c.outside);
        EXPECT_EQ(pixel(5, 5), c.outside);
    }
}

TEST_F(ClippingNodeTest, NestedNodesShowInnerChildrenOnlyInsideBothStencils) {
    ClippingNode* outer = clipping(0, 0, 32, 64, kRedPixel);
    ClippingNode* inner = ClippingNode::create(solid(kWhitePixel, 0, 0, 64, 32));
    inner->addChild(solid(kGreenPixel, 0, 0, kSize, kSize));
    outer->addChild(inner);
    render(outer);
    EXPECT_EQ(pixel(10, 10), kGreenPixel); // inside both
    EXPECT_EQ(pixel(10, 50), kRedPixel);   // outer only
    EXPECT_EQ(pixel(50, 10), kClearPixel); // inner only: outer clips it
    EXPECT_EQ(pixel(50, 50), kClearPixel);
}

TEST_F(ClippingNodeTest, RestoresTheStencilStateAfterDrawing) {
    glDisable(GL_STENCIL_TEST);
    render(clipping(16, 16, 16, 16, kRedPixel));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint func = 0, writeMask = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(func, GL_ALWAYS);
    EXPECT_EQ(static_cast<GLuint>(writeMask) & 0xff, 0xffu);
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, WithoutAStencilDrawsChildrenUnclipped) {
    ClippingNode* node = keep(ClippingNode::create());
    node->addChild(solid(kRedPixel, 0, 0, kSize, kSize));
    render(node);
    EXPECT_EQ(pixel(5, 5), kRedPixel);
    EXPECT_EQ(pixel(60, 60), kRedPixel);
}

TEST_F(ClippingNodeTest, AlphaThresholdClipsToTheStencilsOpaqueTexels) {
    // The stencil's left half is transparent, its right half opaque.
    struct Case {
        float threshold;
        Pixel left;
    };
    for (const Case& c : {Case{1.0f, kRedPixel}, Case{0.5f, kClearPixel}}) {
        SCOPED_TRACE(c.threshold);
        Sprite* stencil = Sprite::createWithTexture(texture(2, 1, {kClearPixel, kWhitePixel}));
        stencil->setAnchorPoint(Vec2::ZERO);
        stencil->setScale(32);
        ClippingNode* node = keep(ClippingNode::create(stencil));
        node->addChild(solid(kRedPixel, 0, 0, kSize, kSize));
        node->setAlphaThreshold(c.threshold);
        render(node);
        EXPECT_EQ(pixel(10, 10), c.left);
        EXPECT_EQ(pixel(50, 10), kRedPixel);
        EXPECT_EQ(pixel(50, 50), kClearPixel); // above the stencil
    }
}

TEST_F(ClippingNodeTest, NestingBeyondTheStencilBitsLogsOnceAndDrawsUnclipped) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    ASSERT_GT(bits, 0);
    // bits clipping nodes all clip to the left half; one more level clips to the bottom half
    // but cannot get a bit, so it draws its child unclipped within the outer ones.
    ClippingNode* root = clipping(0, 0, 32, 64, kRedPixel);
    ClippingNode* parent = root;
    for (int i = 1; i < bits; ++i) {
        ClippingNode* next = ClippingNode::create(solid(kWhitePixel, 0, 0, 32, 64));
        parent->addChild(next);
        parent = next;
    }
    ClippingNode* tooDeep = ClippingNode::create(solid(kWhitePixel, 0, 0, 64, 32));
    tooDeep->addChild(solid(kGreenPixel, 0, 0, kSize, kSize));
    parent->addChild(tooDeep);

    LogCapture log;
    render(root);
    render(root);
    EXPECT_EQ(pixel(10, 50), kGreenPixel); // not clipped by the overflowing node
    EXPECT_EQ(pixel(50, 10), kClearPixel); // still clipped by the outer ones
    int logged = 0;
    for (const std::string& line : log.logLines())
        logged += line.find("Nesting more than") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

} // namespace
} // namespace kite::test
