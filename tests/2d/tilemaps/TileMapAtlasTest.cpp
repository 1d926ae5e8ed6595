#include "2d/tilemaps/TileMapAtlas.h"

#include "renderer/Image.h"
#include "renderer/TextureAtlas.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/LogCapture.h"

#include <cstring>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::kBluePixel;
using test::kClearPixel;
using test::kRedPixel;
using test::kYellowPixel;

const std::string kDir = std::string(KITE_2D_TEST_DATA) + "/tmx";
// Items of 8 x 8, 4 a row: 0 black, 1 red, 2 green, 3 blue, 4 white, 5 yellow, 6 magenta, 7 cyan.
const std::string kItems = kDir + "/map-atlas-items.png";
// 4 x 4 cells, empty but for red 3 at (1, 0) and red 5 at (0, 2).
const std::string kMap = kDir + "/map-atlas-4x4.tga";

class TileMapAtlasTest : public test::SpriteDrawingTest {
protected:
    TileMapAtlas* load(int itemWidth = 8, int itemHeight = 8) {
        TileMapAtlas* atlas = keep(TileMapAtlas::create(kItems, kMap, itemWidth, itemHeight));
        EXPECT_NE(atlas, nullptr);
        return atlas;
    }

    // Centre of cell (x, y): image row y is drawn y items above the origin.
    test::Pixel cellPixel(int x, int y) const { return pixel(x * 8 + 4, y * 8 + 4); }
};

TEST_F(TileMapAtlasTest, OneQuadPerNonEmptyCellInColumnOrder) {
    TileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getNonEmptyTileCount(), 2);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(atlas->getPositionToAtlasIndex().at("0,2").asInt(), 0);
    EXPECT_EQ(atlas->getPositionToAtlasIndex().at("1,0").asInt(), 1);
    EXPECT_EQ(atlas->getContentSize(), Size(32, 32));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)).r, 3);
    EXPECT_EQ(atlas->getTileAt(Vec2(0, 2)).r, 5);

    // Item 5 is column 1, row 1 of the tile image.
    render(atlas);
    EXPECT_EQ(cellPixel(0, 2), kYellowPixel);
    EXPECT_EQ(cellPixel(1, 0), kBluePixel);
    EXPECT_EQ(cellPixel(0, 0), kClearPixel);
}

TEST_F(TileMapAtlasTest, ContentSizeIsCellsTimesItems) {
    TileMapAtlas* atlas = keep(TileMapAtlas::create(kItems, kMap, 16, 8));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(64, 32));
}

TEST_F(TileMapAtlasTest, SetTileChangesOnlyOccupiedCells) {
    TileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    // An empty cell cannot receive a tile.
    atlas->setTile(Color3B(1, 0, 0), Vec2(0, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)).r, 0);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2);

    atlas->setTile(Color3B(1, 2, 3), Vec2(1, 0));
    const Color3B tile = atlas->getTileAt(Vec2(1, 0));
    EXPECT_EQ(tile.r, 1);
    EXPECT_EQ(tile.g, 2);
    EXPECT_EQ(tile.b, 3);
    render(atlas);
    EXPECT_EQ(cellPixel(1, 0), kRedPixel);
    EXPECT_EQ(cellPixel(0, 2), kYellowPixel);
    EXPECT_EQ(cellPixel(0, 0), kClearPixel);
}

// setTile finds the quad by the position as given: a whole position names its cell's quad, any
// other (1.5 lies in the cell (1, 0)) names none and rewrites quad 0, placed at the cut position.
// Whole coordinates (also -0) name a cell's quad; a position between cells names none and changes
// nothing, where quad 0 (another cell's) used to be rewritten.
TEST_F(TileMapAtlasTest, SetTileChangesOnlyTheQuadOfTheCellItNames) {
    struct Case {
        const char* what;
        Vec2 position;
        int rewritten; // quad index, -1 for none
        Vec2 corner;   // its bottom-left corner afterwards
        test::Pixel atOneZero;
        test::Pixel atZeroTwo;
    };
    const Case cases[] = {
        {"whole", Vec2(1, 0), 1, Vec2(8, 0), kRedPixel, kYellowPixel},
        {"negative zero", Vec2(-0.0f, 2), 0, Vec2(0, 16), kBluePixel, kRedPixel},
        {"fractional x", Vec2(1.5f, 0), -1, Vec2(), kBluePixel, kYellowPixel},
        {"fractional x in quad 0's cell", Vec2(0.25f, 2), -1, Vec2(), kBluePixel, kYellowPixel},
        {"fractional y, in the cell (1, 0)", Vec2(0, 0.25f), -1, Vec2(), kBluePixel, kYellowPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileMapAtlas* atlas = load();
        ASSERT_NE(atlas, nullptr);
        const Color3B tileBefore = atlas->getTileAt(c.position);
        const TexturedQuad before[] = {atlas->getTextureAtlas()->getQuads()[0],
                                       atlas->getTextureAtlas()->getQuads()[1]};

        test::LogCapture capture;
        atlas->setTile(Color3B(1, 0, 0), c.position);
        const std::vector<std::string> lines = capture.logLines();
        const TexturedQuad* quads = atlas->getTextureAtlas()->getQuads();
        if (c.rewritten < 0) {
            EXPECT_EQ(atlas->getTileAt(c.position), tileBefore);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("is not a cell's position"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(atlas->getTileAt(c.position).r, 1);
            EXPECT_EQ(quads[c.rewritten].bl.vertices, Vec3(c.corner.x, c.corner.y, 0));
            // Item 1 is column 1 of the 32-pixel-wide tile image.
            EXPECT_FLOAT_EQ(quads[c.rewritten].bl.texCoords.u, 0.25f);
        }
        for (int other = 0; other < 2; ++other) {
            if (other == c.rewritten) continue;
            EXPECT_EQ(std::memcmp(&quads[other], &before[other], sizeof(TexturedQuad)), 0) << other;
        }
        EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2);
        EXPECT_EQ(atlas->getPositionToAtlasIndex().size(), 2u);

        render(atlas);
        EXPECT_EQ(cellPixel(1, 0), c.atOneZero);
        EXPECT_EQ(cellPixel(0, 2), c.atZeroTwo);
    }
}

TEST_F(TileMapAtlasTest, RefusesCellsOutsideTheImage) {
    TileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    const Vec2 outside[] = {Vec2(4, 0), Vec2(-1, 0), Vec2(0, 4), Vec2(0, -1), Vec2(-3, 1), Vec2(1000, 1000)};
    for (const Vec2& at : outside) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const Color3B read = atlas->getTileAt(at);
        EXPECT_EQ(read.r + read.g + read.b, 0);
        atlas->setTile(Color3B(1, 1, 1), at);
    }
    // (-3, 1) would have been cell 1 of the image: (1, 0) keeps its tile.
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)).r, 3);
    render(atlas);
    EXPECT_EQ(cellPixel(1, 0), kBluePixel);
}

TEST_F(TileMapAtlasTest, ReleasedMapKeepsTheQuads) {
    TileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTGAInfo(), nullptr);
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)).r, 0);
    atlas->setTile(Color3B(1, 0, 0), Vec2(1, 0));
    render(atlas);
    EXPECT_EQ(cellPixel(1, 0), kBluePixel);
}

TEST_F(TileMapAtlasTest, FailsWithoutAUsableMapOrTileImage) {
    struct Case {
        std::string tiles;
        std::string map;
    };
    const Case cases[] = {
        {kItems, kDir + "/no-such-map.tga"},
        {kItems, kDir + "/map-atlas-rgba.tga"}, // 4 bytes a pixel
        {kItems, kItems},                       // not a TGA image
        {kDir + "/no-such-items.png", kMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles + " " + c.map);
        EXPECT_EQ(TileMapAtlas::create(c.tiles, c.map, 8, 8), nullptr);
    }
}

} // namespace
} // namespace kite
