/*
 * Checks that a node grid draws its subtree through a deformable mesh when its grid is active, and
 * like a plain node otherwise. The fixture supplies a half-red, half-green picture; the mirror
 * tests then move the mesh so that left and right trade places, which makes the path through the
 * grid visible in two sampled pixels. Grids have to be switched on with setActive before they have
 * an effect. The remaining tests cover the separate target, visibility and the ownership of the
 * grid.
 */
#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Sprite.h"
#include "renderer/Grid3D.h"
#include "renderer/TiledGrid3D.h"

#include "2d/SpriteDrawingFixture.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace kite::test {
namespace {

// A node grid over a sprite that paints the bottom half of the frame red (left) and green
// (right); the grids take the frame's 64 x 64 pixels.
class NodeGridTest : public SpriteDrawingTest {
protected:
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        director()->setProjection(Projection::TWO_D);
        node = keep(NodeGrid::create());
        // A texture of 2 x 1 pixels scaled by 32 covers 64 x 32, the bottom half of the frame; the
        // zero anchor puts its corner at the origin.
        Sprite* sprite = Sprite::createWithTexture(texture(2, 1, {kRedPixel, kGreenPixel}));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(32);
        node->addChild(sprite);
    }

    NodeGrid* node = nullptr;
};

TEST_F(NodeGridTest, WithoutGridOrInactiveGridDrawsLikePlainNode) {
    render(node);
    EXPECT_EQ(pixel(8, 8), kRedPixel);
    EXPECT_EQ(pixel(56, 8), kGreenPixel);
    EXPECT_EQ(pixel(8, 56), kClearPixel);

    // The grid is left inactive here, so the picture must not change.
    node->setGrid(Grid3D::create(Size(1, 1)));
    // Copied by value before the render, so that a projection left altered by the draw shows up in
    // the comparison of all 16 elements.
    const Mat4 projection = director()->getMatrix(MatrixStackType::PROJECTION);
    render(node);
    EXPECT_EQ(pixel(8, 8), kRedPixel);
    EXPECT_EQ(pixel(56, 8), kGreenPixel);
    const Mat4 after = director()->getMatrix(MatrixStackType::PROJECTION);
    EXPECT_TRUE(std::equal(projection.m, projection.m + 16, after.m));
}

struct MirrorCase {
    const char* name;
    // A factory and not a finished grid: the parameters are built before SetUp has run, while the
    // grid has to be made inside the running test.
    std::function<GridBase*()> make;
};

class NodeGridMirrorTest : public NodeGridTest, public ::testing::WithParamInterface<MirrorCase> {};

// Both meshes, with their vertices moved so that the two halves swap places.
GridBase* mirroredGrid3D() {
    // A 1 x 1 grid has four corners. Only their positions change: the left pair goes to x = 64 and
    // the right pair to x = 0, so the picture is flipped about the middle.
    Grid3D* grid = Grid3D::create(Size(1, 1));
    grid->setVertex(Vec2(0, 0), Vec3(64, 0, 0));
    grid->setVertex(Vec2(0, 1), Vec3(64, 64, 0));
    grid->setVertex(Vec2(1, 0), Vec3(0, 0, 0));
    grid->setVertex(Vec2(1, 1), Vec3(0, 64, 0));
    return grid;
}

GridBase* swappedTiles() {
    TiledGrid3D* grid = TiledGrid3D::create(Size(2, 1));
    // Both tiles are read before either is written, then each takes the other's place. This shifts
    // the halves without flipping them: x = 8 shows what was at x = 40, whereas the flipped mesh
    // shows x = 56 there. Both are green, so one set of expectations serves both meshes.
    const Quad3 left = grid->getInitialTile(Vec2(0, 0));
    const Quad3 right = grid->getInitialTile(Vec2(1, 0));
    grid->setTile(Vec2(0, 0), right);
    grid->setTile(Vec2(1, 0), left);
    return grid;
}

TEST_P(NodeGridMirrorTest, ActiveGridDrawsSubtreeThroughMovedMesh) {
    GridBase* grid = GetParam().make();
    ASSERT_NE(grid, nullptr);
    grid->setActive(true);
    node->setGrid(grid);

    render(node);
    EXPECT_EQ(pixel(8, 8), kGreenPixel);
    EXPECT_EQ(pixel(56, 8), kRedPixel);
    EXPECT_EQ(pixel(8, 56), kClearPixel);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
}

INSTANTIATE_TEST_SUITE_P(Meshes, NodeGridMirrorTest,
                         ::testing::Values(MirrorCase{"Grid3D", mirroredGrid3D},
                                           MirrorCase{"TiledGrid3D", swappedTiles}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeGridTest, TargetIsDrawnInsideGridWithoutBecomingChild) {
    node->removeAllChildren();
    Sprite* target = Sprite::createWithTexture(texture(1, 1, {kBluePixel}));
    target->setAnchorPoint(Vec2::ZERO);
    target->setScale(16);
    node->setTarget(target);

    GridBase* grid = mirroredGrid3D();
    grid->setActive(true);
    node->setGrid(grid);
    render(node);

    EXPECT_EQ(target->getParent(), nullptr);
    // The target covers x from 0 to 16, which the flipped mesh carries to 48 to 64.
    EXPECT_EQ(pixel(56, 8), kBluePixel);
    EXPECT_EQ(pixel(8, 8), kClearPixel);
}

TEST_F(NodeGridTest, InvisibleNodeGridQueuesNothing) {
    GridBase* grid = mirroredGrid3D();
    grid->setActive(true);
    node->setGrid(grid);
    node->setVisible(false);

    render(node);
    EXPECT_EQ(pixel(8, 8), kClearPixel);
    EXPECT_EQ(pixel(56, 8), kClearPixel);
}

TEST_F(NodeGridTest, SettingSameGridAgainKeepsItAlive) {
    GridBase* grid = Grid3D::create(Size(1, 1));
    node->setGrid(grid);
    // Counted after the first setGrid, so the node's own reference is included; setting the same
    // grid again must neither add to it nor drop it.
    const uint32_t count = grid->getReferenceCount();
    node->setGrid(grid);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReferenceCount(), count);
}

} // namespace
} // namespace kite::test
