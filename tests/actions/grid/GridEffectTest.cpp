/*
 * Checks the vertex and tile positions that each grid effect computes, without rendering. A test
 * creates an effect, run() starts it on the shared node and updates it to a given time, and the
 * test compares the moved positions with the initial ones or with the effect's formula. Each start
 * puts a grid on the same node, so an effect's results have to be read before the next one is
 * started. Some tests update again to see what is recomputed and what is kept.
 */
#include "2d/nodes/NodeGrid.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "renderer/TiledGrid3D.h"

#include "support/DrawingTestFixture.h"

#include <climits>
#include <cmath>

namespace kite::test {
namespace {

// A node grid in a 64 × 64 frame; effects are started on it and their vertices read back.
class GridEffectTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        node = NodeGrid::create();
        node->retain();
    }
    void TearDown() override {
        // Released before the base fixture is torn down, so that the node and its grid go while
        // the drawing environment still exists.
        node->release();
        DrawingTest::TearDown();
    }

    // Returns the effect with its own type, so that a test can create, run and query it in one
    // expression.
    template <class Effect>
    Effect* run(Effect* effect, float t) {
        effect->startWithTarget(node);
        effect->update(t);
        return effect;
    }

    static Vec2 p(int i, int j) { return Vec2(static_cast<float>(i), static_cast<float>(j)); }
    // Several corners have to be zero, because an intact tile at the origin also has one corner
    // there.
    static bool isOff(const Quad3& q) {
        return q.bl == Vec3::ZERO && q.tr == Vec3::ZERO && q.tl == Vec3::ZERO;
    }

    NodeGrid* node = nullptr;
};

TEST_F(GridEffectTest, Waves3DIsNotFlatAtTheStart) {
    Waves3D* waves = run(Waves3D::create(1, Size(4, 4), 2, 10), 0);
    const Vec3 v = waves->getInitialVertex(p(2, 3));
    // The phase depends on the place as well as the time. Vertex (2, 3) is at (32, 48), so even at
    // time 0 its height is sin(0.8) · 10, about 7.17.
    EXPECT_FLOAT_EQ(waves->getVertex(p(2, 3)).z, std::sin((v.x + v.y) * 0.01f) * 10);
}

TEST_F(GridEffectTest, LiquidKeepsTheBorder) {
    Liquid* liquid = run(Liquid::create(1, Size(4, 4), 2, 10), 0.3f);
    // Five vertices per side, so k runs to 4 inclusive.
    for (int k = 0; k <= 4; ++k) {
        for (const Vec2& at : {p(0, k), p(4, k), p(k, 0), p(k, 4)}) {
            EXPECT_EQ(liquid->getVertex(at), liquid->getInitialVertex(at));
        }
    }
    EXPECT_NE(liquid->getVertex(p(2, 2)), liquid->getInitialVertex(p(2, 2)));
    // All four vertices of a single cell lie on the border, so none of them moves.
    Liquid* single = run(Liquid::create(1, Size(1, 1), 2, 10), 0.3f);
    EXPECT_EQ(single->getVertex(p(1, 1)), single->getInitialVertex(p(1, 1)));
}

TEST_F(GridEffectTest, WavesFeedTheMovedXIntoY) {
    Waves* waves = run(Waves::create(1, Size(4, 4), 1, 20, true, true), 0.1f);
    const Vec3 v = waves->getInitialVertex(p(1, 2));
    const float phase = 0.1f * 3.14159265f * 1 * 2;
    // For the vertex at (16, 32) this is 16 + sin(0.32 + 0.628) · 20, about 32.25. That moved
    // value, not 16, goes into the sine for y.
    const float x = v.x + std::sin(v.y * 0.01f + phase) * 20;
    const Vec3 moved = waves->getVertex(p(1, 2));
    EXPECT_FLOAT_EQ(moved.x, x);
    EXPECT_FLOAT_EQ(moved.y, v.y + std::sin(x * 0.01f + phase) * 20);
}

TEST_F(GridEffectTest, RippleAndLensStopAtTheirRadius) {
    // Cells of 16: vertex (1, 0) lies 16 from (0, 0), (2, 0) 32.
    Ripple3D* ripple = run(Ripple3D::create(1, Size(4, 4), Vec2(0, 0), 16, 1, 30), 0.2f);
    // A vertex at exactly the radius is left flat.
    EXPECT_EQ(ripple->getVertex(p(1, 0)).z, 0.0f);
    EXPECT_NE(ripple->getVertex(p(0, 0)).z, 0.0f); // inside: moved
    Lens3D* lens = run(Lens3D::create(1, Size(4, 4), Vec2(32, 32), 20), 0);
    EXPECT_EQ(lens->getVertex(p(2, 2)).z, 0.0f); // its own centre
    // 16 from the centre and so inside the radius of 20; (0, 0) is about 45 away and stays flat.
    EXPECT_GT(lens->getVertex(p(2, 3)).z, 0.0f);
    EXPECT_EQ(lens->getVertex(p(0, 0)).z, 0.0f);
}

TEST_F(GridEffectTest, LensComputesOnlyWhenMoved) {
    Lens3D* lens = run(Lens3D::create(1, Size(4, 4), Vec2(32, 32), 20), 0);
    const float z = lens->getVertex(p(2, 3)).z;
    // Neither the shape nor the strength triggers a new computation by itself; both take effect
    // with the next real move.
    lens->setConcave(true);
    lens->setLensEffect(2);
    // In float 32 + 1e-8 is 32 again, so this is not a move.
    lens->setPosition(Vec2(32, 32 + 1e-8f));
    lens->update(0.5f);
    EXPECT_EQ(lens->getVertex(p(2, 3)).z, z);
    // The vertex at (32, 48) is now 8 from the centre and gets the concave, negative height.
    lens->setPosition(Vec2(32, 40));
    lens->update(0.5f);
    EXPECT_LT(lens->getVertex(p(2, 3)).z, 0.0f);
}

TEST_F(GridEffectTest, ShakesStayWithinTheirRange) {
    // 0 must give no offset at all, and INT_MAX is a range whose double does not fit in an int.
    for (int range : {0, 3, INT_MAX}) {
        Shaky3D* shaky = run(Shaky3D::create(1, Size(3, 3), range, true), 0.5f);
        ShakyTiles3D* tiles = ShakyTiles3D::create(1, Size(3, 3), range, false);
        run(tiles, 0.5f);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const Vec3 d = shaky->getVertex(p(i, j)) - shaky->getInitialVertex(p(i, j));
                if (range == 0) {
                    EXPECT_EQ(d, Vec3::ZERO);
                }
                EXPECT_LE(std::fabs(d.x), static_cast<float>(range));
                EXPECT_LE(std::fabs(d.z), static_cast<float>(range));
                const Vec3 t = tiles->getTile(p(i, j)).tr - tiles->getInitialTile(p(i, j)).tr;
                EXPECT_LE(std::fabs(t.y), static_cast<float>(range));
                // The tiles were created with the z flag off, so their depth stays exactly 0,
                // unlike that of shaky.
                EXPECT_EQ(t.z, 0.0f);
            }
        }
    }
}

TEST_F(GridEffectTest, ShatteredTilesShatterOnce) {
    ShatteredTiles3D* shattered = run(ShatteredTiles3D::create(1, Size(3, 3), 5, true), 0.1f);
    const Quad3 first = shattered->getTile(p(1, 1));
    // A later time does not draw new random offsets; the tile keeps those of the first update.
    shattered->update(0.6f);
    EXPECT_EQ(shattered->getTile(p(1, 1)).bl, first.bl);
    EXPECT_EQ(shattered->getTile(p(1, 1)).tr, first.tr);
}

TEST_F(GridEffectTest, FadeOutFronts) {
    FadeOutTRTiles* tr = run(FadeOutTRTiles::create(1, Size(4, 4)), 0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(tr->getTile(p(i, j)).tr, tr->getInitialTile(p(i, j)).tr);
    }
    tr->update(1);
    // This fade starts at tile (0, 0), and even at time 1 the far tile (3, 3) is only shrunk.
    EXPECT_TRUE(isOff(tr->getTile(p(0, 0))));
    const Quad3 shrunk = tr->getTile(p(3, 3));
    EXPECT_GT(shrunk.bl.x, tr->getInitialTile(p(3, 3)).bl.x);
    FadeOutBLTiles* bl = run(FadeOutBLTiles::create(1, Size(4, 4)), 1);
    // Runs the other way: (0, 0) is the tile left at time 1.
    EXPECT_FALSE(isOff(bl->getTile(p(0, 0))));
    EXPECT_TRUE(isOff(bl->getTile(p(2, 1))));
    FadeOutUpTiles* up = run(FadeOutUpTiles::create(1, Size(4, 4)), 0.5f);
    // Half way, row 0 is gone and row 1 is shrinking, in height only.
    EXPECT_TRUE(isOff(up->getTile(p(1, 0))));
    EXPECT_EQ(up->getTile(p(1, 1)).bl.x, up->getInitialTile(p(1, 1)).bl.x); // vertical only
    FadeOutDownTiles* down = run(FadeOutDownTiles::create(1, Size(4, 4)), 1);
    EXPECT_FALSE(isOff(down->getTile(p(2, 0))));
    EXPECT_TRUE(isOff(down->getTile(p(2, 3))));
}

TEST_F(GridEffectTest, TurnOffTilesTurnsOffTheirShareInOrder) {
    TurnOffTiles* off = run(TurnOffTiles::create(1, Size(4, 3)), 0.5f);
    // getTile reads the node's current grid, so the count also works after the grid is replaced
    // below.
    const auto offCount = [&](int columns, int rows) {
        int count = 0;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) count += isOff(off->getTile(p(i, j)));
        }
        return count;
    };
    // The share is time · tiles: 0.5 · 12 = 6.
    EXPECT_EQ(offCount(4, 3), 6);
    // Tiles come back when the time goes back; times past either end (an overshooting ease)
    // turn all on or all off.
    const struct {
        float t;
        int off;
    } cases[] = {{1, 12}, {0.25f, 3}, {1.5f, 12}, {-0.5f, 0}, {0, 0}, {0.75f, 9}};
    for (const auto& c : cases) {
        off->update(c.t);
        EXPECT_EQ(offCount(4, 3), c.off) << "t = " << c.t;
    }
    // A grid of another size put in while the action runs: its own tiles only.
    node->setGrid(TiledGrid3D::create(Size(2, 2)));
    // The order was made for 12 tiles and the new grid has 4, so positions beyond it have to be
    // skipped.
    off->update(1);
    EXPECT_EQ(offCount(2, 2), 4);
    off->update(0);
    EXPECT_EQ(offCount(2, 2), 0);
}

TEST_F(GridEffectTest, JumpAndWaveTiles) {
    JumpTiles3D* jump = run(JumpTiles3D::create(1, Size(2, 2), 1, 10), 0.125f);
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(jump->getTile(p(0, 0)).tl.z, std::sin(pi * 0.125f * 2) * 10);
    // Tiles with an odd i + j are half a period behind: about 7.07 for (0, 0) and −7.07 for (1,
    // 0).
    EXPECT_FLOAT_EQ(jump->getTile(p(1, 0)).tl.z, std::sin(pi * (0.125f * 2 + 1)) * 10);
    WavesTiles3D* waves = run(WavesTiles3D::create(1, Size(2, 2), 1, 10), 0.25f);
    const Quad3 q = waves->getTile(p(1, 1));
    // One height serves the whole tile, so it stays flat while it moves.
    EXPECT_EQ(q.bl.z, q.tr.z);
    EXPECT_FLOAT_EQ(q.bl.z, std::sin(0.25f * pi * 2 + (q.bl.x + q.bl.y) * 0.01f) * 10);
}

TEST_F(GridEffectTest, SplitRowsMoveAlternately) {
    SplitRows* split = run(SplitRows::create(1, 3), 1);
    // Even rows go left and odd rows right, by the frame width of 64 at time 1. Columns do the
    // same in y, with 32 at half time.
    EXPECT_EQ(split->getTile(p(0, 0)).bl.x, -64.0f);
    EXPECT_EQ(split->getTile(p(0, 1)).bl.x, 64.0f);
    EXPECT_EQ(split->getTile(p(0, 2)).br.x, 0.0f);
    SplitCols* cols = run(SplitCols::create(1, 2), 0.5f);
    EXPECT_EQ(cols->getTile(p(0, 0)).bl.y, -32.0f);
    EXPECT_EQ(cols->getTile(p(1, 0)).bl.y, 32.0f);
}

TEST_F(GridEffectTest, TwirlMeasuresInGridCells) {
    // The grid's middle vertex has r = 0: it stays.
    Twirl* twirl = run(Twirl::create(1, Size(4, 4), Vec2(10, 10), 1, 5), 0.3f);
    // The given centre (10, 10) is not the middle vertex, which lies at (32, 32) and still does
    // not move: the angle grows with the distance in cells from the grid's middle.
    EXPECT_EQ(twirl->getVertex(p(2, 2)), twirl->getInitialVertex(p(2, 2)));
    EXPECT_NE(twirl->getVertex(p(0, 0)), twirl->getInitialVertex(p(0, 0)));
}

TEST_F(GridEffectTest, ClonesStartAgain) {
    ShatteredTiles3D* shattered = run(ShatteredTiles3D::create(1, Size(2, 2), 5, false), 0);
    EXPECT_NE(shattered->clone(), nullptr);
    Lens3D* lens = Lens3D::create(1, Size(2, 2), Vec2(3, 3), 5);
    lens->setLensEffect(3);
    // A clone takes over the position but not a changed lens strength, which is back at 0.7.
    EXPECT_FLOAT_EQ(lens->clone()->getLensEffect(), 0.7f);
    EXPECT_EQ(lens->clone()->getPosition(), Vec2(3, 3));
}

} // namespace
} // namespace kite::test
