/*
 * Renders nine-slice sprites into the frame and samples pixels to see which piece landed where.
 * The source image gives corners, horizontal edges, vertical edges and centre a colour each, so a
 * sampled colour names the kind of piece drawn there. The positions and scales of the pieces are
 * thus tested through their visible result.
 */
#include "2d/nodes/Scale9Sprite.h"

#include "Scale9SpriteTestSupport.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using extension::Scale9Sprite;
using test::kBluePixel;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::kYellowPixel;
using test::Pixel;

class Scale9SpriteDrawTest : public test::Scale9SpriteTest {
protected:
    // A 6 x 6 image cut by 2-texel caps: red corners, green top and bottom edges, yellow left
    // and right edges, a blue centre.
    Texture2D* ninePatch() {
        return paintedTexture(6, 6, [](int x, int y) {
            // Texels 2 and 3 are the middle; 0, 1 and 4, 5 are the caps. The pattern is symmetric,
            // so it does not matter that y counts from the top here and from the bottom in the
            // frame.
            const bool midX = x >= 2 && x < 4;
            const bool midY = y >= 2 && y < 4;
            if (midX && midY) return kBluePixel;
            if (midX) return kGreenPixel;
            if (midY) return kYellowPixel;
            return kRedPixel;
        });
    }
};

TEST_F(Scale9SpriteDrawTest, CornersKeepTheirSizeAndEdgesStretch) {
    Scale9Sprite* sprite = sliced(ninePatch(), Rect(2, 2, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 10);
    // The caps keep 2 pixels on each side, leaving 36 x 26 for the centre, which stretches its 2
    // texels by 18 and 13.
    sprite->setPreferredSize(Size(40, 30)); // covers x 10..49, y 10..39
    render(sprite);

    struct Case {
        int x, y;
        Pixel expected;
        const char* what;
    };
    // Most samples sit on either side of a seam. Across the bottom, red covers x 10 and 11, green
    // 12 to 47, red 48 and 49, so a shift of one pixel fails.
    const Case cases[] = {
        {10, 10, kRedPixel, "bottom-left corner"},
        {11, 11, kRedPixel, "bottom-left corner, 2 px"},
        {12, 10, kGreenPixel, "bottom edge starts after 2 px"},
        {47, 11, kGreenPixel, "bottom edge ends 2 px before the right"},
        {48, 10, kRedPixel, "bottom-right corner"},
        {49, 39, kRedPixel, "top-right corner"},
        {10, 38, kRedPixel, "top-left corner"},
        {10, 37, kYellowPixel, "left edge ends 2 px below the top"},
        {11, 12, kYellowPixel, "left edge starts 2 px above the bottom"},
        {49, 25, kYellowPixel, "right edge"},
        {30, 39, kGreenPixel, "top edge"},
        {12, 12, kBluePixel, "centre, lower left"},
        {47, 37, kBluePixel, "centre, upper right"},
        {30, 25, kBluePixel, "centre"},
        {9, 9, kClearPixel, "outside, below left"},
        {50, 25, kClearPixel, "outside, right"},
        {30, 40, kClearPixel, "outside, above"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel(c.x, c.y), c.expected) << c.what << " at " << c.x << ", " << c.y;
}

TEST_F(Scale9SpriteDrawTest, OpacityReachesEveryPiece) {
    Scale9Sprite* sprite = sliced(ninePatch(), Rect(2, 2, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPreferredSize(Size(20, 20));
    sprite->setOpacity(0);
    render(sprite);
    // The points hit a corner, the bottom edge, the centre and the opposite corner; a piece that
    // missed the opacity would leave its colour there.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}, std::pair{19, 19}})
        EXPECT_EQ(pixel(x, y), kClearPixel) << x << ", " << y;
}

} // namespace
} // namespace kite
