/*
 * Checks the director's three statistics labels through their text, position and texture and
 * through the pixels they light in a real GL context. The fixture connects a view to the director
 * and turns the statistics on; the tests then step frames by hand, with a set frame time where the
 * rate matters. A frame shows the counts of the render before it, so the expected texts lag one
 * step behind the drawing. The last test builds its own context, because it needs a design size
 * that differs from the frame.
 */
#include "2d/text/LabelAtlas.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include "StatsLabelNodes.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::FrameStepper;
using test::GLTestContext;

// The statistics labels as label atlases.
struct StatsLabels {
    // The cast gives null when the node is missing or is not a label atlas, which the tests assert
    // against before they rely on a label.
    static LabelAtlas* fps(Director* director) {
        return dynamic_cast<LabelAtlas*>(test::StatsLabelNodes::fps(director));
    }
    static LabelAtlas* calls(Director* director) {
        return dynamic_cast<LabelAtlas*>(test::StatsLabelNodes::calls(director));
    }
    static LabelAtlas* verts(Director* director) {
        return dynamic_cast<LabelAtlas*>(test::StatsLabelNodes::verts(director));
    }
};

// A 240 x 80 pixel view showing 240 x 80 points, with the statistics on.
class DirectorStatsTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 80;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // context or view.
        ASSERT_TRUE(context.isReady());
        GLView* view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);
        director()->setProjection(Projection::TWO_D);
        director()->setDisplayStats(true);
    }

    // The labels are looked up on each call and not stored, because a new content scale factor
    // replaces them.
    Director* director() const { return stepper.director(); }
    LabelAtlas* fps() const { return StatsLabels::fps(director()); }
    LabelAtlas* calls() const { return StatsLabels::calls(director()); }
    LabelAtlas* verts() const { return StatsLabels::verts(director()); }

    // Lit pixels (red above half) in the rectangle.
    int litPixels(int x, int y, int width, int height) const {
        return test::litPixels(context, x, y, width, height);
    }

    // Declared before the stepper, so the context exists first and is destroyed last.
    GLTestContext context{kWidth, kHeight};
    FrameStepper stepper;
};

TEST_F(DirectorStatsTest, TheLabelsStartAtZeroAndStandOneAboveTheOther) {
    ASSERT_NE(fps(), nullptr);
    ASSERT_NE(calls(), nullptr);
    ASSERT_NE(verts(), nullptr);
    EXPECT_EQ(fps()->getString(), "00.0");
    EXPECT_EQ(calls()->getString(), "000");
    EXPECT_EQ(verts()->getString(), "00000");
    EXPECT_EQ(fps()->getPosition(), Vec2(0, 0));
    // The labels stand 22 apart although their cells are 32 high, so neighbouring boxes overlap by
    // 10.
    EXPECT_EQ(calls()->getPosition(), Vec2(0, 22));
    EXPECT_EQ(verts()->getPosition(), Vec2(0, 44));
    // Four glyphs of 12 give the width of 48.
    EXPECT_EQ(fps()->getContentSize(), Size(48, 32));

    Texture2D* glyphs = director()->getTextureCache()->getTextureForKey("/cc_fps_images");
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(fps()->getTexture(), glyphs);
    EXPECT_EQ(glyphs->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_NE(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA4444)
        << "the default format is restored";
}

TEST_F(DirectorStatsTest, CountsShowTheLastRenderAndTheRateEveryTenthOfASecond) {
    stepper.runWithScene(Scene::create());
    // Frame 1 shows the counts of no render yet; its own render draws the three labels, 12 quads,
    // in one call.
    stepper.step(0.03f);
    EXPECT_EQ(calls()->getString(), "000");
    EXPECT_EQ(verts()->getString(), "00000");
    EXPECT_EQ(director()->getRenderer()->getDrawnBatches(), 1);
    // The texts "00.0", "000" and "00000" make 4 + 3 + 5 = 12 quads, at 6 vertices each.
    EXPECT_EQ(director()->getRenderer()->getDrawnVertices(), 72);

    stepper.step(0.03f);
    EXPECT_EQ(calls()->getString(), "GL calls:     1");
    EXPECT_EQ(verts()->getString(), "GL verts:    72");
    // Now 4 + 15 + 15 quads.
    stepper.step(0.03f);
    // Each of the two long texts has 15 characters, so frame 2 drew 34 quads, or 204 vertices, and
    // frame 3 shows that number.
    EXPECT_EQ(verts()->getString(), "GL verts:   204");
    EXPECT_EQ(fps()->getString(), "00.0") << "0.09 s so far";

    const std::string calls3 = calls()->getString();
    stepper.step(0.03f);
    EXPECT_EQ(fps()->getString(), "33.3 / 0.000")
        << "4 frames in 0.12 s; the test clock stands still in a frame";
    EXPECT_EQ(calls()->getString(), calls3) << "an unchanged count keeps its text";
    // The rate itself is not rounded; only the label's text cuts it to one decimal.
    EXPECT_FLOAT_EQ(director()->getFrameRate(), 4.0f / 0.12f);

    stepper.step(0.03f);
    // Only 0.03 s have passed since the update at 0.12 s.
    EXPECT_EQ(fps()->getString(), "33.3 / 0.000") << "the next update waits for another 0.1 s";
}

TEST_F(DirectorStatsTest, TheLabelsAreDrawnInTheBottomLeftCorner) {
    stepper.runWithScene(Scene::create());
    stepper.step();
    // "00.0": four glyphs 12 pixels apart, lit in rows 3 to 23 of the bottom 32.
    for (int glyph = 0; glyph < 4; ++glyph)
        EXPECT_GT(litPixels(glyph * 12, 0, 12, 22), 10) << "FPS glyph " << glyph;
    // Starts where the fourth glyph ends, at 4 x 12 = 48, and stops at row 22, where the draw-call
    // label begins.
    EXPECT_EQ(litPixels(48, 0, kWidth - 48, 22), 0) << "nothing right of the FPS label";
    EXPECT_GT(litPixels(0, 22, 36, 22), 30) << "draw-call label";
    EXPECT_GT(litPixels(0, 44, 60, 22), 50) << "vertex label";

    // The decimal point of "00.0": the dot's 4 x 6 pixels and nothing above it in its cell.
    EXPECT_EQ(litPixels(24 + 3, 3, 4, 6), 24);
    EXPECT_EQ(litPixels(24, 10, 12, 12), 0);

    // Later frames show the longer texts.
    stepper.step();
    stepper.step();
    // The 15 glyphs span 180 pixels, so columns 120 to 179 hold the last five: four spaces and the
    // digit, which alone has to supply the lit pixels.
    EXPECT_GT(litPixels(120, 22, 60, 22), 20) << "the counts at the right end of \"GL calls:     1\"";

    director()->setDisplayStats(false);
    stepper.step();
    EXPECT_EQ(litPixels(0, 0, kWidth, kHeight), 0) << "with the statistics off nothing is drawn";
}

TEST_F(DirectorStatsTest, AContentScaleFactorRebuildsTheLabels) {
    // Kept only to compare addresses; it is not used as a label after the rebuild.
    LabelAtlas* before = fps();
    director()->setContentScaleFactor(2.0f);
    ASSERT_NE(fps(), nullptr);
    EXPECT_NE(fps(), before);
    // A factor of 2 halves the scale and the spacing, 22 to 11 and 44 to 22, while the content
    // size keeps its 48 x 32.
    EXPECT_EQ(fps()->getScale(), 0.5f);
    EXPECT_EQ(calls()->getPosition(), Vec2(0, 11));
    EXPECT_EQ(verts()->getPosition(), Vec2(0, 22));
    EXPECT_EQ(fps()->getContentSize(), Size(48, 32)) << "cells are pixels";
    EXPECT_EQ(fps()->getTexture(), director()->getTextureCache()->getTextureForKey("/cc_fps_images"));
    director()->setContentScaleFactor(1.0f);
}

// A 400 x 200 frame under a 400 x 400 no-border design shows the design's middle 400 x 200.
TEST(DirectorStatsDesignTest, ANoBorderDesignKeepsTheLabelsInTheVisibleRectangle) {
    GLTestContext context{400, 200};
    ASSERT_TRUE(context.isReady());
    FrameStepper stepper;
    Director* director = stepper.director();
    GLView* view = GLView::createWithPlatformView(context.view());
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    director->setProjection(Projection::TWO_D);
    director->setDisplayStats(true);
    // Set after the statistics were turned on, so the labels have to follow a visible rectangle
    // that changes later.
    view->setDesignResolutionSize(400, 400, ResolutionPolicy::NO_BORDER);

    const Rect visible = director->getOpenGLView()->getVisibleRect();
    // No-border takes the larger of 400/400 and 200/400, a scale of 1. The frame then shows 200 of
    // the 400 design rows, starting at (400 - 200) / 2 = 100.
    ASSERT_EQ(visible, Rect(0, 100, 400, 200));
    for (Node* label :
         {static_cast<Node*>(StatsLabels::fps(director)), static_cast<Node*>(StatsLabels::calls(director)),
          static_cast<Node*>(StatsLabels::verts(director))}) {
        ASSERT_NE(label, nullptr);
        const Rect box = label->getBoundingBox();
        // With two opposite corners inside the rectangle, the whole box is inside.
        EXPECT_TRUE(visible.containsPoint(box.origin) &&
                    visible.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
            << "label at " << box.origin.x << ", " << box.origin.y;
    }
    EXPECT_EQ(StatsLabels::fps(director)->getPosition(), Vec2(0, 100));

    stepper.runWithScene(Scene::create());
    stepper.step();
    // Pixels are counted in the frame, where the design point (0, 100) lies at (0, 0).
    EXPECT_GT(test::litPixels(context, 0, 0, 48, 22), 40)
        << "the FPS label is drawn in the frame's bottom-left corner";
}

} // namespace
} // namespace kite
