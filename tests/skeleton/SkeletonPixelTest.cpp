#include "SkeletonNodeFixture.h"

#include "renderer/GLStateCache.h"

namespace spine::test {
namespace {

using kite::test::kBluePixel;
using kite::test::kClearPixel;
using kite::test::kGreenPixel;
using kite::test::kRedPixel;
using kite::test::Pixel;

constexpr Pixel kYellow = {255, 255, 0, 255};

// layers.json: back (red page) x 8..24 and front (green page) x 16..32 at y 32..48; base (red)
// x 36..52 and the additive glow (green) x 40..56 at y 8..24.
TEST_F(SkeletonNodeTest, OverlappingSlotsOnTwoPagesDrawInDrawOrder) {
    Skeleton* node = load("layers.json");
    ASSERT_NE(node, nullptr);
    render(node);
    EXPECT_EQ(pixel(10, 40), kRedPixel);
    EXPECT_EQ(pixel(20, 40), kGreenPixel);
    EXPECT_EQ(pixel(30, 40), kGreenPixel);
    EXPECT_EQ(pixel(34, 40), kClearPixel);

    // Front moved behind back by the draw order.
    std::swap(node->getSkeleton()->drawOrder[0], node->getSkeleton()->drawOrder[1]);
    render(node);
    EXPECT_EQ(pixel(20, 40), kRedPixel);
}

TEST_F(SkeletonNodeTest, AdditiveSlotAddsOntoTheFrame) {
    Skeleton* node = load("layers.json");
    ASSERT_NE(node, nullptr);
    render(node);
    EXPECT_EQ(pixel(38, 16), kRedPixel);
    EXPECT_EQ(pixel(46, 16), kYellow);
    EXPECT_EQ(pixel(54, 16), kGreenPixel);
    // The node's colour tints every slot: green under a red node is black.
    node->setColor(kite::Color3B(255, 0, 0));
    render(node);
    EXPECT_EQ(pixel(20, 40), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixel(10, 40), kRedPixel);
}

TEST_F(SkeletonNodeTest, MixedPoseDrawsBetweenTheTwoAnimations) {
    auto* node = load<SkeletonAnimation>("animated.json");
    ASSERT_NE(node, nullptr);
    node->setAttachment("shadow", "");
    node->setMix("left", "right", 1);
    node->setAnimation(0, "left", true);
    node->update(0.1f);
    node->setAnimation(0, "right", true);
    node->update(0.5f);
    // The body (8 x 8, white) half way from x 8 to x 40: round 24.
    render(node);
    EXPECT_EQ(pixel(8, 32), kClearPixel);
    EXPECT_EQ(pixel(24, 32), kite::test::kWhitePixel);
    EXPECT_EQ(pixel(40, 32), kClearPixel);
    node->update(0.5f);
    render(node);
    EXPECT_EQ(pixel(24, 32), kClearPixel);
    EXPECT_EQ(pixel(40, 32), kite::test::kWhitePixel);
}

TEST_F(SkeletonNodeTest, DebugDrawingOutlinesSlotsAndBones) {
    Skeleton* node = load("animated.json");
    ASSERT_NE(node, nullptr);
    node->setAttachment("body", "");
    node->setDebugSolots(true);
    render(node);
    // The shadow (4 x 4 round 56, 8, half transparent) outlined in blue; its inside is the white slot.
    EXPECT_TRUE(pixel(53, 8) == kBluePixel || pixel(54, 8) == kBluePixel);
    EXPECT_TRUE(pixel(56, 5) == kBluePixel || pixel(56, 6) == kBluePixel);
    EXPECT_EQ(pixel(56, 8), (Pixel{255, 255, 255, 128}));

    node->setAttachment("shadow", "");
    node->setDebugSlots(false);
    node->setDebugBones(true);
    render(node);
    // mover: origin (8, 32), length 12 along x: a red line; its point is green, the root's blue.
    EXPECT_EQ(pixel(15, 32), kRedPixel);
    EXPECT_EQ(pixel(15, 31), kRedPixel); // width 2
    EXPECT_EQ(pixel(8, 32), kGreenPixel);
    EXPECT_EQ(pixel(9, 33), kGreenPixel); // size 4
    EXPECT_EQ(pixel(0, 0), kBluePixel);
    EXPECT_EQ(pixel(30, 32), kClearPixel);
}

} // namespace
} // namespace spine::test
