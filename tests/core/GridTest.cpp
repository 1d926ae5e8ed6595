/*
 * Checks the meshes of plain and tiled grids and the way a grid captures drawing into its texture
 * and puts it back on the screen. The mesh tests read texture coordinates, vertices and indices
 * straight from the grid's arrays, so they depend on the order in which points are stored. The
 * capture test reads pixels from the screen before and after the grid is drawn.
 */
#include "renderer/Grid3D.h"
#include "renderer/TiledGrid3D.h"

#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "support/DrawingTestFixture.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace kite::test {
namespace {

class GridTest : public DrawingTest {};

// The texture is rounded up to powers of two; the cells cover the window, which fills the
// texture's lower-left part (cells over the whole texture left part of the grid off screen).
TEST_F(GridTest, TextureTakesWindowRoundedUpToPowersOfTwoAndCellsCoverTheWindow) {
    director()->setWinSize(Size(480, 320));
    Grid3D* grid = Grid3D::create(Size(16, 12));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512);
    EXPECT_FLOAT_EQ(grid->getStep().x, 30);
    EXPECT_FLOAT_EQ(grid->getStep().y, 320.0f / 12);
    EXPECT_FALSE(grid->isActive());

    const GLfloat* tex = grid->getTexCoordinates();
    // Points are stored column by column. 16 x 12 cells have 17 x 13 points, so point (x, y) is
    // number x * 13 + y, with two floats each for texture coordinates and three for vertices.
    const size_t last = 16 * 13 + 12;
    EXPECT_FLOAT_EQ(tex[last * 2], 480.0f / 512);
    EXPECT_FLOAT_EQ(tex[last * 2 + 1], 320.0f / 512);
    // Point (15, 7) is not on an edge, so swapped axes or a wrong step would show: x is 15 * 30 =
    // 450.
    const size_t point = 15 * 13 + 7;
    EXPECT_FLOAT_EQ(tex[point * 2], 450.0f / 512);
    EXPECT_NEAR(tex[point * 2 + 1], 7 * (320.0f / 12) / 512, 1e-6);
    const GLfloat* vertices = grid->getVertices();
    EXPECT_FLOAT_EQ(vertices[last * 3], 480);
    EXPECT_FLOAT_EQ(vertices[last * 3 + 1], 320);
}

TEST_F(GridTest, MeshIndicesFollowLayout) {
    Grid3D* shared = Grid3D::create(Size(2, 1));
    // The second cell's six indices. With two points to a column, its corners are 2 and 3 on the
    // left, 4 and 5 on the right; 3 and 2 also belong to the first cell.
    const std::vector<GLushort> cell(shared->getIndices() + 6, shared->getIndices() + 12);
    EXPECT_EQ(cell, (std::vector<GLushort>{2, 4, 3, 4, 5, 3}));
    EXPECT_EQ(shared->getInitialVertex(Vec2(2, 1)), Vec3(64, 64, 0));

    TiledGrid3D* tiled = TiledGrid3D::create(Size(2, 2));
    // The third tile starts at corner 2 * 4 = 8: tiles share no vertices, so each can move by
    // itself.
    const std::vector<GLushort> tile(tiled->getIndices() + 12, tiled->getIndices() + 18);
    EXPECT_EQ(tile, (std::vector<GLushort>{8, 9, 10, 9, 10, 11}));
    const Quad3 quad = tiled->getInitialTile(Vec2(1, 0));
    EXPECT_EQ(quad.bl, Vec3(32, 0, 0));
    EXPECT_EQ(quad.tr, Vec3(64, 32, 0));
}

TEST_F(GridTest, FlippedTextureRunsTopDown) {
    Grid3D* grid = Grid3D::create(Size(1, 1));
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[1], 0.0f);
    grid->setTextureFlipped(true);
    // Elements 1 and 3 are the vertical coordinates of points (0, 0) and (0, 1), which trade
    // values when flipped.
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[1], 1.0f); // content height / pixels high
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[3], 0.0f);
}

TEST_F(GridTest, ReuseCopiesVerticesOnlyWhileCountLasts) {
    Grid3D* grid = Grid3D::create(Size(1, 1));
    grid->setVertex(Vec2(1, 1), Vec3(10, 20, 30));
    grid->reuse();
    EXPECT_EQ(grid->getInitialVertex(Vec2(1, 1)), Vec3(64, 64, 0));

    // One reuse is allowed: the moved vertex becomes the initial one and the count drops to 0.
    grid->setReuseGrid(1);
    grid->reuse();
    EXPECT_EQ(grid->getInitialVertex(Vec2(1, 1)), Vec3(10, 20, 30));
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

TEST_F(GridTest, GrabRedirectsDrawingAndSwitchingOffRestoresProjection) {
    director()->setProjection(Projection::TWO_D);
    const Mat4 projection = director()->getMatrix(MatrixStackType::PROJECTION);
    Grid3D* grid = Grid3D::create(Size(1, 1));
    grid->setActive(true);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    grid->beforeDraw();
    glClearColor(1, 0, 0, 1);
    // The scissor paints only the left 32 columns of the capture red; the rest keeps the
    // transparent black it had after beforeDraw.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 32, 64);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    EXPECT_EQ(pixel(8, 8), (Pixel{0, 0, 255, 255})) << "the screen is untouched while grabbing";

    grid->afterDraw(nullptr);
    EXPECT_EQ(pixel(8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(56, 8), (Pixel{0, 0, 0, 0})) << "blending is off: the cleared grab replaces the screen";

    // Spoils the projection first, so that the comparison below passes only if switching off
    // really restores it.
    director()->loadIdentityMatrix(MatrixStackType::PROJECTION);
    grid->setActive(false);
    const Mat4 after = director()->getMatrix(MatrixStackType::PROJECTION);
    EXPECT_TRUE(std::equal(projection.m, projection.m + 16, after.m));
}

} // namespace
} // namespace kite::test
