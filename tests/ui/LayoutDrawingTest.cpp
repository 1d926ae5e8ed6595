/*
 * Renders layouts into a small frame and reads pixels back to check backgrounds and the two ways
 * of clipping, by stencil and by scissor. Helpers build layouts, colour fills and clipping layouts
 * whose content is far larger than the frame, so a coloured pixel outside the layout means that
 * clipping failed. Beyond pixels, tests check that the GL state and the stencil nesting level
 * return to rest after a render, and that clipping rectangles follow the current ancestors.
 */
#include "2d/SpriteDrawingFixture.h"
#include "2d/layers/Layer.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "support/LogCapture.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using ClipType = ui::Layout::ClippingType;

class LayoutDrawingTest : public SpriteDrawingTest {
protected:
    // The frame cache is shared by the whole process, so it is emptied here, before the base tears
    // down, to keep a test's frames out of the next one.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        SpriteDrawingTest::TearDown();
    }

    // A layout of the rectangle (x, y, w, h) in its parent's space.
    ui::Layout* layout(float x, float y, float w, float h) {
        // The result is not kept here: the caller hands it to keep() or adds it to a parent.
        ui::Layout* made = ui::Layout::create();
        made->setPosition(Vec2(x, y));
        made->setContentSize(Size(w, h));
        return made;
    }
    // A plain layer of the colour over (x, y, w, h).
    LayerColor* fill(const Pixel& color, float x, float y, float w, float h) {
        LayerColor* layer = LayerColor::create(Color4B(color[0], color[1], color[2], color[3]), w, h);
        layer->setPosition(Vec2(x, y));
        return layer;
    }
    // A clipping layout over (x, y, w, h) whose content fills the whole frame with the colour.
    ui::Layout* clipped(ClipType type, float x, float y, float w, float h, const Pixel& color) {
        ui::Layout* made = layout(x, y, w, h);
        made->setClippingType(type);
        made->setClippingEnabled(true);
        // The offset undoes the layout's own position: for x = 16 the fill starts at -80 inside
        // the layout, which is -64 in the parent's space. The margin around the frame keeps it
        // covered even when an ancestor moves by 32.
        made->addChild(fill(color, -x - 64, -y - 64, 3 * kSize, 3 * kSize));
        return made;
    }
};

TEST_F(LayoutDrawingTest, SolidAndGradientBackgroundsFillTheLayout) {
    ui::Layout* root = keep(layout(16, 16, 32, 32));
    root->setBackGroundColor(Color3B(255, 0, 0));
    root->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    // The layout covers 16..48 both ways, so 20 and 46 lie inside it, 10 and 50 outside.
    render(root);
    EXPECT_EQ(pixel(20, 20), kRedPixel);
    EXPECT_EQ(pixel(46, 46), kRedPixel);
    EXPECT_EQ(pixel(10, 10), kClearPixel);
    EXPECT_EQ(pixel(50, 50), kClearPixel);

    // The stored gradient colours reach the new layer; the solid layer goes.
    root->setBackGroundColor(Color3B(0, 0, 255), Color3B(0, 255, 0));
    root->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(root->getBackGroundColorLayer(), nullptr);
    ASSERT_NE(root->getBackGroundGradientLayer(), nullptr);
    render(root);
    // Rows count from the bottom, so 46 is close to the top edge at 48. The samples lie about 1.5
    // of 32 rows from an edge, where the end colour has faded to roughly 243; hence a limit of 200
    // and no exact match.
    const Pixel top = pixel(32, 46);
    const Pixel bottom = pixel(32, 17);
    EXPECT_GT(top[2], 200) << "the start colour at the top along (0, -1)";
    EXPECT_GT(bottom[1], 200);
    EXPECT_EQ(pixel(10, 10), kClearPixel);

    // Without a type both background layers are gone, and the area is clear again.
    root->setBackGroundColorType(ui::Layout::BackGroundColorType::NONE);
    EXPECT_EQ(root->getBackGroundGradientLayer(), nullptr);
    render(root);
    EXPECT_EQ(pixel(32, 32), kClearPixel);
}

TEST_F(LayoutDrawingTest, BackgroundImagesAreCentredPlainOrStretched) {
    // Registering the picture under a name lets the layout load it as a sprite frame, without any
    // file.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture(2, 2, {kGreenPixel, kGreenPixel, kGreenPixel, kGreenPixel}),
                                       Rect(0, 0, 2, 2)),
        "green");
    ui::Layout* root = keep(layout(0, 0, 40, 40));
    root->setBackGroundImage("green", ui::Widget::TextureResType::SPRITE_FRAME);
    EXPECT_EQ(root->getBackGroundImageTextureSize(), Size(2, 2));
    render(root);
    EXPECT_EQ(pixel(20, 20), kGreenPixel) << "a 2 x 2 sprite at the centre";
    // Unstretched, the 2 x 2 picture covers 19..21 of the 40 x 40 layout, so 10 stays clear.
    EXPECT_EQ(pixel(10, 10), kClearPixel);

    root->setBackGroundImageScale9Enabled(true); // reloads the stored image, stretched
    render(root);
    EXPECT_EQ(pixel(20, 20), kGreenPixel);
    EXPECT_EQ(pixel(3, 3), kGreenPixel);
    EXPECT_EQ(pixel(45, 45), kClearPixel);

    root->removeBackGroundImage();
    // Removing the image resets its texture size but keeps the nine-slice switch for the next
    // image.
    EXPECT_EQ(root->getBackGroundImageTextureSize(), Size());
    EXPECT_TRUE(root->isBackGroundImageScale9Enabled());
    render(root);
    EXPECT_EQ(pixel(20, 20), kClearPixel);
}

TEST_F(LayoutDrawingTest, AnEmptyScale9RendererLoadsNothing) {
    ui::Layout* root = keep(layout(0, 0, 40, 40));
    // The switch makes a renderer although no image was named, so there is nothing to reload and
    // nothing to draw.
    root->setBackGroundImageScale9Enabled(true);
    ASSERT_NE(root->getBackGroundImageRenderer(), nullptr);
    render(root);
    EXPECT_EQ(pixel(20, 20), kClearPixel);
}

TEST_F(LayoutDrawingTest, ClippingShowsContentOnlyInsideTheLayout) {
    for (ClipType type : {ClipType::STENCIL, ClipType::SCISSOR}) {
        SCOPED_TRACE(static_cast<int>(type));
        ui::Layout* root = keep(clipped(type, 16, 16, 16, 16, kRedPixel));
        render(root);
        EXPECT_EQ(pixel(20, 20), kRedPixel);
        EXPECT_EQ(pixel(40, 40), kClearPixel);
        EXPECT_EQ(pixel(5, 5), kClearPixel);
        // A test left enabled would go on clipping whatever is drawn after the layout, so both
        // must be off again.
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_F(LayoutDrawingTest, StencilClippingRestoresTheGLState) {
    // Sets a known state first, so the values read after the render can be compared with these.
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xff);
    glDepthMask(GL_TRUE);
    render(keep(clipped(ClipType::STENCIL, 16, 16, 16, 16, kRedPixel)));
    // The start values differ from the expected ones, so a query that wrote nothing could not
    // pass.
    GLint func = 0, writeMask = 0, fail = 0;
    GLboolean depthWrite = GL_FALSE;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(func, GL_ALWAYS);
    EXPECT_EQ(static_cast<GLuint>(writeMask) & 0xff, 0xffu);
    EXPECT_EQ(fail, GL_KEEP);
    EXPECT_EQ(depthWrite, GL_TRUE);
    // -1 is the level with no stencil layout open; any other value would shift the bits used by
    // the next one.
    EXPECT_EQ(ui::Layout::getStencilNestingLevel(), -1);
}

// Outer 0…32 × 0…64 holds inner 0…64 × 0…32 (green), then a blue band over y 40…64.
TEST_F(LayoutDrawingTest, NestedClippingShowsInnerContentInsideBothAndKeepsTheOuterClip) {
    // All four pairings run, because each inner type has to give the outer type its clip back on
    // leaving.
    for (ClipType outerType : {ClipType::STENCIL, ClipType::SCISSOR}) {
        for (ClipType innerType : {ClipType::STENCIL, ClipType::SCISSOR}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(outerType)) + "/" +
                         std::to_string(static_cast<int>(innerType)));
            ui::Layout* outer = keep(layout(0, 0, 32, 64));
            outer->setClippingType(outerType);
            outer->setClippingEnabled(true);
            ui::Layout* inner = layout(0, 0, 64, 32);
            inner->setClippingType(innerType);
            inner->setClippingEnabled(true);
            inner->addChild(fill(kGreenPixel, 0, 0, kSize, kSize));
            outer->addChild(inner);
            // The higher order draws the band after the inner layout. If leaving the inner layout
            // dropped the outer clip, the band would show at (50, 50), outside the outer width of
            // 32.
            outer->addChild(fill(kBluePixel, 0, 40, kSize, 24), 1);
            render(outer);
            EXPECT_EQ(pixel(10, 10), kGreenPixel); // inside both
            EXPECT_EQ(pixel(10, 36), kClearPixel); // outer only, no content
            EXPECT_EQ(pixel(50, 10), kClearPixel); // inner only
            EXPECT_EQ(pixel(10, 50), kBluePixel);  // after the inner layout, still in the outer
            EXPECT_EQ(pixel(50, 50), kClearPixel) << "content after the inner layout stays clipped";
        }
    }
}

TEST_F(LayoutDrawingTest, AMovedScissorLayoutClipsAtItsNewPlace) {
    Node* root = keep(Node::create());
    ui::Layout* page = layout(0, 0, 64, 64);
    root->addChild(page);
    ui::Layout* clip = clipped(ClipType::SCISSOR, 0, 0, 16, 16, kRedPixel);
    page->addChild(clip);
    render(root);
    EXPECT_EQ(pixel(8, 8), kRedPixel);
    // The clipping layout itself does not change, so a rectangle kept from the first render would
    // still cut at 0..16. It has to be worked out again from the ancestors and end up at 32..48.
    page->setPosition(Vec2(32, 32)); // an ancestor moves, as in a page view
    render(root);
    EXPECT_EQ(pixel(8, 8), kClearPixel);
    EXPECT_EQ(pixel(40, 40), kRedPixel);
    EXPECT_EQ(clip->getClippingRect(), Rect(32, 32, 16, 16));
}

TEST_F(LayoutDrawingTest, ScissorRectanglesAreCutByTheClippingParent) {
    struct Case {
        Vec2 childPosition;
        Rect expected;
    };
    // The parent covers 10…40 × 10…40; the child is 20 x 20.
    const Case cases[] = {
        {Vec2(15, 15), Rect(25, 25, 20, 20)}, // over the top right: cut there
        {Vec2(-5, 5), Rect(10, 15, 15, 20)},  // over the left: starts at the parent's edge
        {Vec2(5, -5), Rect(15, 10, 20, 15)},  // over the bottom
        {Vec2(-40, 0), Rect(10, 10, 0, 20)},  // fully outside on the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.childPosition.x) + "," + std::to_string(c.childPosition.y));
        ui::Layout* parent = keep(layout(10, 10, 30, 30));
        parent->setClippingType(ClipType::SCISSOR);
        parent->setClippingEnabled(true);
        ui::Layout* child = layout(c.childPosition.x, c.childPosition.y, 20, 20);
        child->setClippingType(ClipType::SCISSOR);
        child->setClippingEnabled(true);
        parent->addChild(child);
        const Rect r = child->getClippingRect();
        EXPECT_EQ(r.origin, c.expected.origin);
        // The table gives sizes before the cut at the parent's far edge of 40, which is applied
        // here. In the first case the child starts at 25, so 20 becomes min(20, 40 - 25) = 15.
        EXPECT_FLOAT_EQ(r.size.width, std::min(c.expected.size.width, 40 - r.origin.x));
        EXPECT_FLOAT_EQ(r.size.height, std::min(c.expected.size.height, 40 - r.origin.y));
    }
}

TEST_F(LayoutDrawingTest, TheClippingParentIsTakenFromTheCurrentAncestors) {
    ui::Layout* parent = layout(0, 0, 16, 16);
    // Held by hand and not through keep(), because the parent has to die in the middle of the
    // test.
    parent->retain();
    parent->setClippingType(ClipType::SCISSOR);
    parent->setClippingEnabled(true);
    ui::Layout* child = clipped(ClipType::SCISSOR, 0, 0, 32, 32, kRedPixel);
    // This reference keeps the child alive between leaving the parent and joining the new root.
    child->retain();
    parent->addChild(child);
    // The child is 32 x 32, but its clipping parent cuts it to 16 x 16.
    EXPECT_EQ(child->getClippingRect(), Rect(0, 0, 16, 16));

    // No longer clipping: the child's own box.
    parent->setClippingEnabled(false);
    EXPECT_EQ(child->getClippingRect(), Rect(0, 0, 32, 32));
    parent->setClippingEnabled(true);
    EXPECT_EQ(child->getClippingRect(), Rect(0, 0, 16, 16));

    // The parent dies first: nothing remembers it.
    child->removeFromParent();
    // The last reference goes, so a child that still remembered this parent would now read freed
    // memory.
    parent->release();
    Node* root = keep(Node::create());
    root->addChild(child);
    child->release();
    render(root);
    // 24 lies inside the child's own 0..32 but outside the old parent's 0..16, so red here shows
    // that the parent's cut is gone.
    EXPECT_EQ(pixel(24, 24), kRedPixel);
    EXPECT_EQ(pixel(40, 40), kClearPixel);
}

TEST_F(LayoutDrawingTest, StencilsNestedPastTheStencilBitsLogOnceAndStopClipping) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // Without any stencil bits there would be no depth to run past.
    ASSERT_GT(bits, 0);
    // bits + 1 nested layouts, each 1 pixel narrower on the right, the deepest filling red.
    ui::Layout* outer = keep(layout(0, 0, 40, 40));
    outer->setClippingEnabled(true);
    ui::Layout* deepest = outer;
    // Together with the outer one this makes bits + 1 layouts, one more than the stencil can tell
    // apart.
    for (int level = 1; level <= bits; ++level) {
        ui::Layout* next = layout(0, 0, 40.0f - static_cast<float>(level), 40);
        next->setClippingEnabled(true);
        deepest->addChild(next);
        deepest = next;
    }
    deepest->addChild(fill(kRedPixel, 0, 0, kSize, kSize));
    LogCapture capture;
    render(outer);
    // The second render meets the same excess again but must not log it again.
    render(outer);
    const std::vector<std::string> lines = capture.logLines();
    const auto tooDeep = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("stencil bits") != std::string::npos;
    });
    EXPECT_EQ(tooDeep, 1);
    // The layouts within the bits still clip: the deepest clipping one ends at 40 - (bits - 1).
    const int lastClipped = 40 - (bits - 1);
    // With 8 bits the widths run from 40 down to 32, and the layout of 33 is the last that clips.
    // Pixel 31 is then red and pixel 34 clear.
    EXPECT_EQ(pixel(lastClipped - 2, 10), kRedPixel);
    EXPECT_EQ(pixel(lastClipped + 1, 10), kClearPixel);
    EXPECT_EQ(pixel(50, 10), kClearPixel);
    // The layout past the limit must leave the level balanced as well.
    EXPECT_EQ(ui::Layout::getStencilNestingLevel(), -1);
}

TEST_F(LayoutDrawingTest, SwitchingToScissorReleasesTheStencilAndKeepsClipping) {
    ui::Layout* root = keep(clipped(ClipType::STENCIL, 16, 16, 16, 16, kRedPixel));
    // The type changes while clipping is on, so the layout has to move from one way to the other
    // without being switched off by the caller.
    root->setClippingType(ClipType::SCISSOR);
    EXPECT_TRUE(root->isClippingEnabled());
    render(root);
    EXPECT_EQ(pixel(20, 20), kRedPixel);
    EXPECT_EQ(pixel(40, 40), kClearPixel);
}

} // namespace
} // namespace kite::test
