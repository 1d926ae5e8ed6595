/*
 * Checks solid and gradient colour layers at two levels: the corner positions and colours a layer
 * holds, and the pixels read back after it is drawn. Tests that draw hand a layer or its parent to
 * keep(), pass it to render() and then sample the frame with pixel(). Corners run (0, 0), (w, 0),
 * (0, h), (w, h), and y grows upwards, so corners 2 and 3 are the top edge and row kSize - 1 is
 * the top of the frame.
 */
#include "2d/SpriteDrawingFixture.h"
#include "2d/layers/Layer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kite::test {
namespace {

// The tolerance is far below one 8-bit step (1/255, about 0.0039), so a channel that is off by a
// single step fails.
void expectColor(const Color4F& actual, const Color4F& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// The default tolerance of 2 leaves room for rounding in blending and rasterising; pass 0 where
// the pixel must match exactly.
void expectPixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 2) {
    for (int i = 0; i < 4; ++i) EXPECT_LE(std::abs(actual[i] - expected[i]), tolerance) << "channel " << i;
}

class LayerColorDraw : public SpriteDrawingTest {};

TEST_F(LayerColorDraw, CornersAndColoursFollowSizeAndColour) {
    LayerColor* layer = keep(LayerColor::create(Color4B(255, 0, 0, 128), 100, 50));
    const Vec2* corners = layer->getSquareVertices();
    EXPECT_EQ(corners[0], Vec2(0, 0));
    EXPECT_EQ(corners[1], Vec2(100, 0));
    EXPECT_EQ(corners[2], Vec2(0, 50));
    EXPECT_EQ(corners[3], Vec2(100, 50));
    for (int i = 0; i < 4; ++i) expectColor(layer->getSquareColors()[i], Color4F(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);

    // Each call changes one dimension and keeps the other: 100 x 50 becomes 30 x 50, then 30 x 20.
    // The far corner is read with no draw in between, so the vertices must follow the size at
    // once.
    layer->changeWidth(30);
    EXPECT_EQ(layer->getContentSize(), Size(30, 50));
    EXPECT_EQ(layer->getSquareVertices()[3], Vec2(30, 50));
    layer->changeHeight(20);
    EXPECT_EQ(layer->getSquareVertices()[3], Vec2(30, 20));

    // Replaces the alpha of 128 given at creation; the corner colours must be up to date before
    // the next draw.
    layer->setOpacity(255);
    expectColor(layer->getSquareColors()[2], Color4F(1, 0, 0, 1));
    EXPECT_EQ(layer->getDescription(), "<LayerColor | Tag = -1>");
}

// The position is the layer's lower-left corner, so 20 x 10 at (8, 4) covers columns 8 to 27 and
// rows 4 to 13. (27, 13) is the last pixel inside, while (30, 6) lies to the right and (10, 16)
// above.
TEST_F(LayerColorDraw, FillsItsRectangleOnly) {
    LayerColor* layer = keep(LayerColor::create(Color4B(0, 0, 255, 255), 20, 10));
    layer->setPosition(8, 4);
    // Comparing against an earlier reading keeps the check independent of what the counter already
    // holds; one rectangle adds 4 vertices.
    const ssize_t before = renderer()->getDrawnVertices();
    render(layer);
    expectPixelNear(pixel(10, 6), kBluePixel);
    expectPixelNear(pixel(27, 13), kBluePixel);
    expectPixelNear(pixel(30, 6), kClearPixel);
    expectPixelNear(pixel(10, 16), kClearPixel);
    EXPECT_EQ(renderer()->getDrawnVertices() - before, 4);
}

TEST_F(LayerColorDraw, WindowSizedLayerCoversTheFrame) {
    LayerColor* layer = keep(LayerColor::create(Color4B(0, 255, 0, 255)));
    EXPECT_EQ(layer->getContentSize(), Size(kSize, kSize));
    render(layer);
    expectPixelNear(pixel(0, 0), kGreenPixel);
    expectPixelNear(pixel(kSize - 1, kSize - 1), kGreenPixel);
}

// Black at alpha 128 over white leaves 255 x (1 - 128/255) = 127 in each colour channel. The black
// layer is added second so that it is drawn on top; alpha is not compared.
TEST_F(LayerColorDraw, HalfOpaqueLayerBlendsOverWhatIsBelow) {
    Node* root = keep(Node::create());
    root->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    root->addChild(LayerColor::create(Color4B(0, 0, 0, 128)));
    render(root);
    const Pixel blended = pixel(32, 32);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(blended[i], 127, 2) << "channel " << i;
}

// Start (255, 255, 255, 255) to end (0, 0, 0, 255): share of white per corner.
struct GradientCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only
    // characters valid in an identifier.
    const char* name;
    // Points from the start colour towards the end colour.
    Vec2 vector;
    bool compressed;
    float corner[4]; // (0, 0), (w, 0), (0, h), (w, h)
};

class LayerGradientCorners : public SpriteDrawingTest, public ::testing::WithParamInterface<GradientCase> {};

// Since white is 1 and black is 0, a corner's share of the start colour is also its expected red,
// green and blue. The colours are read without rendering, so both creation and the interpolation
// switch must leave them current.
TEST_P(LayerGradientCorners, BlendBetweenStartAndEnd) {
    const GradientCase& c = GetParam();
    LayerGradient* layer =
        keep(LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255), c.vector));
    layer->setCompressedInterpolation(c.compressed);
    for (int i = 0; i < 4; ++i) {
        const float s = c.corner[i];
        expectColor(layer->getSquareColors()[i], Color4F(s, s, s, 1));
    }
}

// For "Down" the gradient starts at the top, so corners 2 and 3 are white and the bottom two
// black. A diagonal gives its two side corners half of each colour, and a zero vector leaves the
// whole layer in the start colour.
INSTANTIATE_TEST_SUITE_P(
    Vectors, LayerGradientCorners,
    ::testing::Values(GradientCase{"Down", Vec2(0, -1), true, {0, 0, 1, 1}},
                      GradientCase{"Up", Vec2(0, 1), true, {1, 1, 0, 0}},
                      GradientCase{"None", Vec2(0, 0), true, {1, 1, 1, 1}},
                      GradientCase{"DiagonalCompressed", Vec2(-1, -1), true, {0, 0.5f, 0.5f, 1}},
                      GradientCase{"DiagonalPlain", Vec2(1, 1), false, {1, 0.5f, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerColorDraw, GradientAlphaScalesWithLayerOpacity) {
    LayerGradient* layer = keep(LayerGradient::create(Color4B(255, 0, 0, 128), Color4B(0, 0, 255, 255)));
    layer->setOpacity(128);
    // Top edge: start opacity x displayed opacity / 255^2; bottom edge: end opacity x the same.
    EXPECT_NEAR(layer->getSquareColors()[2].a, 128.0f * 128.0f / (255.0f * 255.0f), 1e-5f);
    // The end opacity of 255 cancels one divisor: 255 x 128 / 255^2 = 128/255, about 0.502,
    // against about 0.252 at the top.
    EXPECT_NEAR(layer->getSquareColors()[0].a, 128.0f / 255.0f, 1e-5f);

    // At zero opacity the product is exactly 0, so neither the alphas nor the drawn pixel get any
    // tolerance.
    layer->setOpacity(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layer->getSquareColors()[i].a, 0.0f);
    render(layer);
    expectPixelNear(pixel(32, 32), kClearPixel, 0);
}

// Without a vector the gradient runs downwards. The outermost pixel centres lie slightly inside
// the layer's edges, so the ends are checked against limits of 245 and 10 instead of the pure
// colours.
TEST_F(LayerColorDraw, GradientRunsFromTopToBottom) {
    LayerGradient* layer = keep(LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(layer->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(layer->getEndColor(), Color3B(0, 0, 255));
    EXPECT_EQ(layer->getDescription(), "<LayerGradient | Tag = -1>");
    render(layer);
    const Pixel top = pixel(32, kSize - 1);
    const Pixel middle = pixel(32, 32);
    const Pixel bottom = pixel(32, 0);
    EXPECT_GT(top[0], 245);
    EXPECT_LT(top[2], 10);
    EXPECT_GT(bottom[2], 245);
    EXPECT_LT(bottom[0], 10);
    EXPECT_NEAR(middle[0], 128, 6);
    EXPECT_NEAR(middle[2], 128, 6);

    // Changing the end colour after a draw must reach the next one: the bottom row turns from blue
    // to green.
    layer->setEndColor(Color3B(0, 255, 0));
    render(layer);
    EXPECT_GT(pixel(32, 0)[1], 245);
}

} // namespace
} // namespace kite::test
