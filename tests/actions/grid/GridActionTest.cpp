/*
 * Runs grid effects on a node grid and checks what they do to the grid object, to the rendered
 * pixels and to reference counts. An effect, when started, gives its node a grid of its kind and
 * size, or keeps the present one while that has a reuse count; update then moves the grid's
 * vertices or tiles, and rendering draws the node's children through it. The at() helper does the
 * start and one update, and raster() samples the picture. The last tests cover sizes that are
 * refused, positions outside the grid and grids without arrays.
 */
#include "actions/grid/GridAction.h"
#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Sprite.h"
#include "actions/ReverseTime.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "base/AutoreleasePool.h"
#include "renderer/Grid3D.h"
#include "renderer/TiledGrid3D.h"

#include "2d/SpriteDrawingFixture.h"

#include <cmath>
#include <set>
#include <typeinfo>

namespace kite::test {
namespace {

// A node grid over a sprite that fills the 64 × 64 frame with four coloured quadrants.
class GridActionTest : public SpriteDrawingTest {
protected:
    // The 2 × 2 texture scaled by 32 covers the 64 × 64 frame from its corner, so each texel
    // becomes a quadrant of 32 × 32 and a moved quadrant shows in a 2 × 2 raster.
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        director()->setProjection(Projection::TWO_D);
        node = keep(NodeGrid::create());
        Sprite* sprite =
            Sprite::createWithTexture(texture(2, 2, {kRedPixel, kGreenPixel, kBluePixel, kWhitePixel}));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(32);
        node->addChild(sprite);
    }

    // Starts the action on `target` and applies one update at t.
    static void at(Action* action, Node* target, float t) {
        // The start must come first: it sets up the grid that update works on. No action manager
        // is involved, so the action is not stopped afterwards and its grid stays active.
        action->startWithTarget(target);
        action->update(t);
    }

    // The pixels at the centres of an n × m raster of the frame, rendered now.
    std::vector<Pixel> raster(int columns, int rows) {
        // The result is ordered column by column, so sample (i, j) is at i · rows + j. With 4
        // columns the samples lie at x = 8, 24, 40 and 56, the middles of cells 16 wide.
        render(node);
        std::vector<Pixel> pixels;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j)
                pixels.push_back(
                    pixel((2 * i + 1) * kSize / (2 * columns), (2 * j + 1) * kSize / (2 * rows)));
        }
        return pixels;
    }

    // Set anew for each test in SetUp and held through keep().
    NodeGrid* node = nullptr;
};

TEST_F(GridActionTest, EffectInstallsAGridOfItsKindAndSize) {
    at(Waves3D::create(1, Size(4, 3), 1, 5), node, 0);
    auto* vertexGrid = dynamic_cast<Grid3D*>(node->getGrid());
    ASSERT_NE(vertexGrid, nullptr);
    EXPECT_TRUE(vertexGrid->isActive());
    EXPECT_EQ(vertexGrid->getGridSize(), Size(4, 3));

    // A second effect without reuse switches the old grid off and starts from a flat one.
    vertexGrid->retain();
    // The old grid was retained just before, because the node lets go of it here and its active
    // flag is still read afterwards.
    at(ShakyTiles3D::create(1, Size(2, 2), 3, false), node, 0);
    EXPECT_FALSE(vertexGrid->isActive());
    vertexGrid->release();
    auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    ASSERT_NE(tiles, nullptr);
    EXPECT_TRUE(tiles->isActive());
}

TEST_F(GridActionTest, ReuseKeepsTheDeformationOfAGridOfTheSameSize) {
    Waves3D* waves = Waves3D::create(1, Size(2, 2), 1, 10);
    at(waves, node, 0.25f);
    GridBase* grid = node->getGrid();
    // Read before the reuse: this is the height that the next effect has to start from.
    const float deformed = waves->getVertex(Vec2(1, 1)).z;
    EXPECT_NE(deformed, 0.0f);
    // Allows one further effect to take over the grid; the start of that effect uses the count up,
    // from 1 to 0.
    at(ReuseGrid::create(1), node, 1);
    EXPECT_EQ(grid->getReuseGrid(), 1);
    Waves3D* next = Waves3D::create(1, Size(2, 2), 1, 0);
    at(next, node, 0);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 0);
    // On reuse the current vertices become the initial ones, so the second effect builds on the
    // first one's deformation.
    EXPECT_EQ(next->getInitialVertex(Vec2(1, 1)).z, deformed);
}

TEST_F(GridActionTest, KeptGridOfAnotherSizeOrKindIsOnlyTouchedWithin) {
    at(Waves3D::create(1, Size(1, 1), 1, 10), node, 0);
    GridBase* grid = node->getGrid();
    // While the count is above 0 the grid is not replaced, even by an effect that does not fit it.
    // Such an effect does not use up the count either, so it is still 3 below.
    grid->setReuseGrid(3);
    // Bigger than the kept grid: only its vertices are visited.
    Waves3D* big = Waves3D::create(1, Size(20, 20), 2, 10);
    at(big, node, 0.5f);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 3);
    // Vertex (5, 5) is outside the kept 1 × 1 grid, and reading it gives zero instead of going
    // past the array.
    EXPECT_EQ(big->getVertex(Vec2(5, 5)), Vec3::ZERO);
    // Another kind does nothing to it.
    TurnOffTiles* off = TurnOffTiles::create(1, Size(1, 1));
    at(off, node, 1);
    EXPECT_EQ(off->getTile(Vec2(0, 0)).tr, Vec3::ZERO);
    // Shows that the node still renders with a grid its last effect did not match.
    EXPECT_EQ(raster(2, 2).size(), 4u);
}

TEST_F(GridActionTest, StopGridAndPlainNodes) {
    Node* plain = keep(Node::create());
    // A node that is no NodeGrid has nowhere to put a grid, so all three kinds of action must pass
    // over it.
    at(Waves3D::create(1, Size(2, 2), 1, 10), plain, 0.5f);
    at(StopGrid::create(), plain, 1);
    at(ReuseGrid::create(2), plain, 1);
    at(StopGrid::create(), node, 1); // no grid yet
    EXPECT_EQ(node->getGrid(), nullptr);

    const std::vector<Pixel> plainPixels = raster(2, 2);
    at(FlipX3D::create(1), node, 1);
    EXPECT_NE(raster(2, 2), plainPixels);
    at(StopGrid::create(), node, 1);
    // The grid object stays on the node and is only switched off; the children are then drawn as
    // if it were not there.
    EXPECT_FALSE(node->getGrid()->isActive());
    EXPECT_EQ(raster(2, 2), plainPixels);
    at(StopGrid::create()->reverse(), node, 1); // already off
    EXPECT_FALSE(node->getGrid()->isActive());
}

TEST_F(GridActionTest, RefusedGridSizes) {
    // Each side has to be at least 1 and a number. 300 × 300 fails on the total instead: 301 · 301
    // = 90601 vertices.
    for (const Size& size : {Size(0, 3), Size(3, 0.5f), Size(NAN, 2), Size(2, NAN), Size(300, 300)}) {
        EXPECT_EQ(Waves3D::create(1, size, 1, 1), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(TurnOffTiles::create(1, size), nullptr) << size.width << " x " << size.height;
    }
    EXPECT_EQ(TurnOffTiles::create(1, Size(129, 128)), nullptr);  // 66048 tile vertices
    // Vertex grids share their corners, (200 + 1)² in all, while tiles need four vertices each.
    // The same size can therefore pass for one kind and be refused for the other.
    EXPECT_NE(Waves3D::create(1, Size(200, 200), 1, 1), nullptr); // 40401 vertices
    EXPECT_EQ(SplitRows::create(1, 0), nullptr);
    auto* flip = new FlipX3D();
    // A flip does not accept a 2 × 2 grid. The object exists although its init failed, so it still
    // has to be released.
    EXPECT_FALSE(flip->initWithSize(Size(2, 2), 1));
    flip->release();
}

TEST_F(GridActionTest, ReverseIsReverseTimeOfAClone) {
    Waves3D* waves = Waves3D::create(2, Size(2, 2), 1, 10);
    waves->setAmplitudeRate(0.5f);
    ActionInterval* reversed = waves->reverse();
    // The reverse wraps the effect rather than running its formula backwards, and takes over its
    // duration of 2.
    EXPECT_EQ(typeid(*reversed), typeid(ReverseTime));
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    // The rate of 0.5 is not carried into a clone, which starts at 1 again.
    EXPECT_EQ(waves->clone()->getAmplitudeRate(), 1.0f);
}

// --- Pixels ------------------------------------------------------------------------------------

TEST_F(GridActionTest, FlipX3DAtTheEndIsMirrored) {
    const std::vector<Pixel> before = raster(2, 2);
    at(FlipX3D::create(1), node, 1);
    const std::vector<Pixel> after = raster(2, 2);
    // Columns swap, rows stay.
    EXPECT_EQ(after, (std::vector<Pixel>{before[2], before[3], before[0], before[1]}));
    // Without reuse this effect starts from a flat grid, so its result is compared with the
    // picture before any flip, not with the one flipped in x.
    at(FlipY3D::create(1), node, 1);
    const std::vector<Pixel> flippedY = raster(2, 2);
    EXPECT_EQ(flippedY, (std::vector<Pixel>{before[1], before[0], before[3], before[2]}));
}

TEST_F(GridActionTest, PageTurnAtTheStartChangesNothingAndEndsAsNumbers) {
    const std::vector<Pixel> before = raster(4, 4);
    PageTurn3D* turn = PageTurn3D::create(1, Size(8, 8));
    at(turn, node, 0);
    EXPECT_EQ(raster(4, 4), before);
    // The page already has a height of 0.5 at time 0, though the picture above is unchanged.
    EXPECT_FLOAT_EQ(turn->getVertex(Vec2(3, 3)).z, 0.5f);
    turn->update(1);
    // Runs to 8 inclusive: 8 cells have 9 vertices along each side.
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const Vec3 v = turn->getVertex(Vec2(static_cast<float>(i), static_cast<float>(j)));
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i << ", " << j;
        }
    }
}

TEST_F(GridActionTest, TurnOffTilesAtHalfTimeTurnsOffHalfTheTiles) {
    at(TurnOffTiles::create(1, Size(4, 4), 7), node, 0.5f);
    int off = 0;
    // A tile that is off draws nothing, so its sample is the clear colour. The 4 × 4 raster takes
    // one sample in the middle of each tile.
    for (const Pixel& p : raster(4, 4)) off += p == kClearPixel;
    EXPECT_EQ(off, 8);
    node->getGrid()->setActive(false);
    at(TurnOffTiles::create(1, Size(4, 4)), node, 1);
    for (const Pixel& p : raster(4, 4)) EXPECT_EQ(p, kClearPixel);
}

TEST_F(GridActionTest, TurnOffTilesWithTheSameSeedTurnOffTheSameTiles) {
    // A quarter of 16 tiles is off, and which four depends on the shuffled order. At time 0 or 1
    // any order would give the same picture.
    at(TurnOffTiles::create(1, Size(4, 4)), node, 0.25f);
    const std::vector<Pixel> first = raster(4, 4);
    std::srand(12345); // the default seed reseeds anyway
    at(TurnOffTiles::create(1, Size(4, 4)), node, 0.25f);
    EXPECT_EQ(raster(4, 4), first);
}

TEST_F(GridActionTest, SplitRowsAtTheEndLeavesNothing) {
    // At the end each row has moved a full frame width to one side. Six samples in height put two
    // in each of the three rows.
    at(SplitRows::create(1, 3), node, 1);
    for (const Pixel& p : raster(4, 6)) EXPECT_EQ(p, kClearPixel);
    at(SplitCols::create(1, 3), node, 0);
    EXPECT_NE(raster(4, 4)[0], kClearPixel);
}

TEST_F(GridActionTest, ShuffleTilesEndsOnAPermutation) {
    ShuffleTiles* shuffle = ShuffleTiles::create(1, Size(4, 4), 99);
    at(shuffle, node, 0);
    const Quad3 home = shuffle->getInitialTile(Vec2(1, 2));
    // At time 0 a tile is still at its initial place.
    EXPECT_EQ(shuffle->getTile(Vec2(1, 2)).bl, home.bl);
    shuffle->update(1);
    std::set<std::pair<float, float>> places;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The delta counts in tiles and a tile is 64 / 4 = 16 wide. A tile (1, 2) with delta
            // (2, −1) would end at (48, 16).
            const Size delta = shuffle->getDelta(Size(static_cast<float>(i), static_cast<float>(j)));
            const Vec3 bl = shuffle->getTile(Vec2(static_cast<float>(i), static_cast<float>(j))).bl;
            places.insert({bl.x, bl.y});
            EXPECT_EQ(bl.x, (static_cast<float>(i) + delta.width) * 16);
            EXPECT_EQ(bl.y, (static_cast<float>(j) + delta.height) * 16);
        }
    }
    // Sixteen different places for sixteen tiles: no two share one, so the deltas form a
    // permutation.
    EXPECT_EQ(places.size(), 16u);
}

// --- Ownership and limits ----------------------------------------------------------------------

// A started action keeps its node grid: a node that leaves its other owners first stays
// reachable through the action until the stop lets it go.
TEST_F(GridActionTest, StartedActionKeepsItsNodeGridUntilTheStop) {
    NodeGrid* grid = NodeGrid::create();
    grid->retain();
    FadeOutTRTiles* fade = FadeOutTRTiles::create(1, Size(2, 2));
    // Keeps the effect itself alive when the pool is cleared below.
    fade->retain();
    at(fade, grid, 0);
    EXPECT_EQ(grid->getReferenceCount(), 3u); // ours, the pool's, the action's
    grid->release();
    // Drops the pool's reference. With the test's own already released, the action's is the last
    // one, and turnOffTile still finds the grid.
    PoolManager::getInstance()->getCurrentPool()->clear();
    fade->turnOffTile(Vec2(1, 1));
    EXPECT_EQ(fade->getTile(Vec2(1, 1)).tr, Vec3::ZERO);
    fade->stop(); // the node goes now
    // After the stop there is no target, so the tile calls do nothing and reading a tile gives
    // zero.
    fade->turnOnTile(Vec2(1, 1));
    fade->transformTile(Vec2(0, 0), 0.5f);
    EXPECT_EQ(fade->getTile(Vec2(0, 0)).tr, Vec3::ZERO);
    fade->release();
}

TEST_F(GridActionTest, TileRowsOutsideTheGridDoNothing) {
    FadeOutUpTiles* fade = FadeOutUpTiles::create(1, Size(2, 2));
    ShuffleTiles* shuffle = ShuffleTiles::create(1, Size(2, 2), 3);
    EXPECT_EQ(shuffle->getDelta(Size(1, 1)), Size::ZERO); // before a start
    at(fade, node, 0.25f);
    auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    ASSERT_NE(tiles, nullptr);
    // 2 · 2 tiles of four vertices with three floats each: 4 · 12 floats.
    const std::vector<float> before(tiles->getVertices(), tiles->getVertices() + 4 * 12);
    // The huge value and the NaN cannot be converted to an int index, so the range has to be
    // checked on the floats.
    for (const Vec2& p : {Vec2(2, 0), Vec2(0, 2), Vec2(-1, 0), Vec2(0, -1), Vec2(1e9f, 1e9f), Vec2(NAN, 0)}) {
        fade->transformTile(p, 0.5f);
        // The qualified call runs the base version, which the override in FadeOutUpTiles would
        // otherwise hide.
        fade->FadeOutTRTiles::transformTile(p, 0.5f);
        fade->turnOffTile(p);
        fade->turnOnTile(p);
    }
    EXPECT_EQ(std::vector<float>(tiles->getVertices(), tiles->getVertices() + 4 * 12), before);
    // Switches the fade's grid off before the shuffle starts on the same node.
    node->getGrid()->setActive(false);
    at(shuffle, node, 0);
    for (const Size& p : {Size(2, 0), Size(0, 2), Size(-1, 1), Size(1, -1), Size(NAN, 0), Size(0, 1e9f)})
        EXPECT_EQ(shuffle->getDelta(p), Size::ZERO) << p.width << ", " << p.height;
}

TEST_F(GridActionTest, GridsRefuseSizesPastTheirLimit) {
    Texture2D* pixels = texture(2, 2, {kRedPixel, kGreenPixel, kBluePixel, kWhitePixel});
    // 256 · 256 vertices are exactly the limit; one more column of 256 is over it.
    EXPECT_NE(Grid3D::create(Size(255, 255)), nullptr); // 65536 vertices
    EXPECT_EQ(Grid3D::create(Size(256, 255)), nullptr);
    // 128 · 128 · 4 = 65536, the same limit counted in tile corners.
    EXPECT_NE(TiledGrid3D::create(Size(128, 128)), nullptr);
    EXPECT_EQ(TiledGrid3D::create(Size(129, 128), pixels, false), nullptr);
    // The sides are checked singly: for (−4, −4) the product alone would be positive and small.
    for (const Size& size : {Size(0, 3), Size(3, 0.5f), Size(NAN, 2), Size(-4, -4), Size(70000, 1)}) {
        EXPECT_EQ(Grid3D::create(size), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(TiledGrid3D::create(size, pixels, true), nullptr) << size.width << " x " << size.height;
    }
    EXPECT_EQ(GridBase::create(Size(0, 1)), nullptr);
    EXPECT_EQ(TiledGrid3D::create(Size(2.5f, 2))->getMeshSize(), Size(2, 2)); // whole tiles
}

// A stored size that outgrew the arrays, or no arrays at all: drawing, reusing and rebuilding
// stay inside what was allocated.
TEST_F(GridActionTest, GridArraysFollowOnlyTheirRebuilds) {
    // The casts give both grids one type, which the loop's list needs.
    for (GridMesh* grid : {static_cast<GridMesh*>(Grid3D::create(Size(2, 2))),
                           static_cast<GridMesh*>(TiledGrid3D::create(Size(2, 2)))}) {
        // Changes only the stored size. The mesh size describes the arrays and stays 2 × 2 until
        // calculateVertexPoints rebuilds them; reuse and blit must go by it.
        grid->setGridSize(Size(100, 100));
        grid->setReuseGrid(1);
        grid->reuse();
        grid->blit();
        EXPECT_EQ(grid->getMeshSize(), Size(2, 2));
        grid->calculateVertexPoints();
        EXPECT_EQ(grid->getMeshSize(), Size(100, 100));
        // Too large to build: the rebuild leaves a mesh size of zero and no vertices, and the
        // calls after it have to cope with that.
        grid->setGridSize(Size(1000, 1000));
        grid->calculateVertexPoints();
        EXPECT_EQ(grid->getMeshSize(), Size::ZERO);
        EXPECT_EQ(grid->getVertices(), nullptr);
        grid->setReuseGrid(1);
        grid->reuse();
        grid->blit();
    }
    Grid3D* bare = keep(new Grid3D());
    // Gives up the reference from new; the one held through keep() remains.
    bare->release();
    bare->setReuseGrid(1);
    bare->reuse();
    bare->blit();
    // Without arrays nothing was reused, so the count is not used up.
    EXPECT_EQ(bare->getReuseGrid(), 1);
}

} // namespace
} // namespace kite::test
