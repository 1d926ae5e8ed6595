/*
 * Builds layers from map descriptions and checks that four views of a cell agree: the gid in the
 * layer's array, the quad in the texture atlas, the sprite made on request, and the pixels in the
 * frame. Only cells with a drawable tile have a quad, and quads are stored in cell order, row by
 * row from the top, so adding or removing a tile shifts the quads behind it and the atlas indices
 * of their sprites. Tests that edit cells therefore compare counts and indices first and then
 * render, to see that the right quad was changed.
 */
#include "2d/tilemaps/TMXLayer.h"

#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"

#include "TMXMapFixture.h"
#include "support/GLCallRecorder.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

using test::kBlueTile;
using test::kClearPixel;
using test::kGreenPixel;
using test::kGreenTile;
using test::kMarkerTile;
using test::kRedPixel;
using test::kRedTile;
using test::kWhitePixel;
using test::MapText;
using test::Pixel;

class TMXLayerTest : public test::TMXLayerTest {};

TEST_F(TMXLayerTest, PlacesTilesByOrientationAndOffset) {
    struct Case {
        const char* orientation;
        int width, height, tileWidth, tileHeight;
        std::string offset;
        Vec2 tile;
        Vec2 expected;
        Vec2 layerPosition;
    };
    // Rows count from the top while y grows upwards, so orthogonal tile (0, 0) of ten 32-pixel
    // rows lies at y = (10 - 0 - 1) * 32 = 288. Isometric x is half a tile width times (width + x
    // - y - 1): 32 * 9 = 288 for both (0, 0) and (9, 9). Hexagonal columns are three quarters of a
    // tile apart, so column 1 starts at 6. Offsets move the layer and not the tiles in it, and a
    // hexagonal layer ignores them.
    const Case cases[] = {
        {"orthogonal", 10, 10, 32, 32, "", Vec2(0, 0), Vec2(0, 288), Vec2(0, 0)},
        {"orthogonal", 10, 10, 32, 32, "", Vec2(9, 9), Vec2(288, 0), Vec2(0, 0)},
        {"isometric", 10, 10, 64, 32, "", Vec2(0, 0), Vec2(288, 288), Vec2(0, 0)},
        {"isometric", 10, 10, 64, 32, "", Vec2(9, 9), Vec2(288, 0), Vec2(0, 0)},
        // Odd columns sit half a tile lower than the even ones of the same row.
        {"hexagonal", 4, 4, 8, 8, "", Vec2(0, 0), Vec2(0, 24), Vec2(0, 0)},
        {"hexagonal", 4, 4, 8, 8, "", Vec2(1, 0), Vec2(6, 20), Vec2(0, 0)},
        {"hexagonal", 4, 4, 8, 8, "", Vec2(2, 0), Vec2(12, 24), Vec2(0, 0)},
        {"orthogonal", 4, 4, 8, 8, "x=\"1\" y=\"2\"", Vec2(0, 3), Vec2(0, 0), Vec2(8, -16)},
        {"isometric", 4, 4, 16, 8, "x=\"2\" y=\"1\"", Vec2(0, 3), Vec2(0, 12), Vec2(8, -12)},
        {"hexagonal", 4, 4, 8, 8, "x=\"2\" y=\"1\"", Vec2(0, 3), Vec2(0, 0), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.offset + " tile " + std::to_string(c.tile.x) + "," +
                     std::to_string(c.tile.y));
        MapText text;
        text.orientation = c.orientation;
        text.width = c.width;
        text.height = c.height;
        text.tileWidth = c.tileWidth;
        text.tileHeight = c.tileHeight;
        // Empty cells are enough here, because a position is worked out from the coordinates and
        // not from a tile.
        text.gids.assign(static_cast<size_t>(c.width * c.height), 0);
        text.layerExtra = c.offset;
        TMXLayer* layer = makeLayer(text, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionAt(c.tile), c.expected);
        EXPECT_EQ(layer->getPosition(), c.layerPosition);
        EXPECT_EQ(layer->getContentSize(), Size(static_cast<float>(c.width * c.tileWidth),
                                                static_cast<float>(c.height * c.tileHeight)));
    }
}

// The map is 4 x 4 tiles of 8 pixels, so 32 pixels become 16 points at factor 2, and the offset of
// one tile becomes 4 points.
TEST_F(TMXLayerTest, PointsArePixelsOverTheContentScale) {
    director()->setContentScaleFactor(2.0f);
    MapText text;
    text.gids.assign(16, 0);
    // Cells are stored row by row, so index 5 is column 1 of row 1 in a layer four tiles wide.
    text.gids[5] = kGreenTile;
    text.layerExtra = "x=\"1\" y=\"0\"";
    TMXLayer* layer = makeLayer(text);
    // The factor returns to 1 before the assertion because a failed ASSERT leaves the test at
    // once. Size and position were fixed while the layer was built, so they can still be checked
    // afterwards.
    director()->setContentScaleFactor(1.0f);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(16, 16));
    EXPECT_EQ(layer->getPosition(), Vec2(4, 0));
    director()->setContentScaleFactor(2.0f);
    // Row 1 of 4 is (4 - 1 - 1) * 8 = 16 pixels up, which is 8 points.
    EXPECT_EQ(layer->getPositionAt(Vec2(1, 1)), Vec2(4, 8));
    Sprite* tile = layer->getTileAt(Vec2(1, 1));
    director()->setContentScaleFactor(1.0f);
    ASSERT_NE(tile, nullptr);
    // Green is the second tile of the first row: 8 pixels in.
    EXPECT_EQ(tile->getTextureRect(), Rect(4, 0, 4, 4));
}

TEST_F(TMXLayerTest, DrawsEachTileInItsCell) {
    MapText text;
    // Six of the sixteen cells hold a tile, and empty cells take no quad, hence the six quads
    // expected below.
    text.gids = {kRedTile,  kGreenTile, kBlueTile,  0, //
                 0,         0,          0,          0, //
                 0,         0,          kGreenTile, 0, //
                 kBlueTile, 0,          0,          kRedTile};
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 6);
    EXPECT_EQ(layer->getAtlasIndexCount(), 6);
    render(layer);

    // Indexed by gid, so the order has to follow the tile constants: empty, red, green, blue.
    const Pixel colours[] = {kClearPixel, kRedPixel, kGreenPixel, test::kBluePixel};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(cellPixel(x, y), colours[text.gids[static_cast<size_t>(x + 4 * y)]]);
            EXPECT_EQ(layer->getTileGIDAt(Vec2(static_cast<float>(x), static_cast<float>(y))),
                      text.gids[static_cast<size_t>(x + 4 * y)]);
        }
    }
}

// Corners of the marker tile as drawn (top-left, top-right, bottom-left, bottom-right) for each
// combination of flags: the diagonal flip swaps the axes first, then the other two mirror.
TEST_F(TMXLayerTest, AppliesFlipFlagsToTheTilePicture) {
    struct Case {
        uint32_t flags;
        Pixel corners[4];
    };
    const Pixel R = kRedPixel, G = kGreenPixel, W = kWhitePixel;
    // For diagonal plus horizontal, the unflipped corners R, G, W, W first swap top-right with
    // bottom-left to give R, W, G, W, and then left with right to give W, R, W, G. Mirroring
    // before the diagonal swap would give a different picture.
    const Case cases[] = {
        {0, {R, G, W, W}},
        {TileFlipHorizontal, {G, R, W, W}},
        {TileFlipVertical, {W, W, R, G}},
        {TileFlipDiagonal, {R, W, G, W}},
        {TileFlipDiagonal | TileFlipHorizontal, {W, R, W, G}},
        {TileFlipDiagonal | TileFlipVertical, {G, W, R, W}},
        {TileFlipDiagonal | TileFlipHorizontal | TileFlipVertical, {W, G, W, R}},
    };
    MapText text;
    text.width = 8;
    text.height = 1;
    // The flags share one number with the gid, so the cases sit side by side in a single row.
    // Seven cases and one empty cell fill the width of eight.
    for (const Case& c : cases) text.gids.push_back(kMarkerTile | c.flags);
    text.gids.push_back(0);
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    render(layer);

    for (size_t i = 0; i < std::size(cases); ++i) {
        // The flags occupy the top three bits; the shift turns them into a small number for the
        // message.
        SCOPED_TRACE("flags " + std::to_string(cases[i].flags >> 29));
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(cornerPixel(static_cast<int>(i), 0, corner, 1), cases[i].corners[corner]) << corner;
        // The lookup splits the stored number: the return value is the bare gid and the flags come
        // back through the pointer.
        uint32_t flags = 0;
        EXPECT_EQ(layer->getTileGIDAt(Vec2(static_cast<float>(i), 0), &flags), kMarkerTile);
        EXPECT_EQ(flags, cases[i].flags);
    }
}

TEST_F(TMXLayerTest, VertexZFollowsTheLayerProperty) {
    struct Case {
        const char* orientation;
        const char* property;
        Vec2 tile;
        float z;
    };
    // Automatic z in an orthogonal layer is the row minus the height: row 0 of 4 gives -4 and row
    // 3 gives -1, so lower rows lie in front. In an isometric layer it is x + y minus width plus
    // height: (3, 2) gives 5 - 8 = -3. A hexagonal layer stays at 0, and a plain number applies as
    // it stands.
    const Case cases[] = {
        {"orthogonal", "automatic", Vec2(0, 0), -4}, {"orthogonal", "automatic", Vec2(2, 3), -1},
        {"isometric", "automatic", Vec2(0, 0), -8},  {"isometric", "automatic", Vec2(3, 2), -3},
        {"hexagonal", "automatic", Vec2(1, 1), 0},   {"orthogonal", "7", Vec2(1, 2), 7},
        {"orthogonal", nullptr, Vec2(1, 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + (c.property ? c.property : "none"));
        MapText text;
        text.orientation = c.orientation;
        // Every cell is filled so that whichever tile a case asks for has a sprite.
        text.gids.assign(16, kRedTile);
        if (c.property)
            text.layerProperties = std::string("<property name=\"cc_vertexz\" value=\"") + c.property +
                                   "\"/><property name=\"cc_alpha_func\" value=\"0.5\"/>";
        TMXLayer* layer = makeLayer(text);
        ASSERT_NE(layer, nullptr);
        Sprite* tile = layer->getTileAt(c.tile);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getPositionZ(), c.z);

        const bool automatic = c.property && std::string(c.property) == "automatic";
        EXPECT_EQ(layer->isAutomaticVertexZ(), automatic);
        GLProgram* alphaTest =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
        ASSERT_NE(layer->getGLProgramState(), nullptr);
        // The alpha value is present with \"7\" as well, yet only \"automatic\" selects the
        // alpha-testing program.
        EXPECT_EQ(layer->getGLProgramState()->getGLProgram() == alphaTest, automatic);
    }
}

TEST_F(TMXLayerTest, AutomaticVertexZDiscardsTexelsAtOrBelowTheAlphaValue) {
    MapText text;
    // An opaque tile with a threshold of 1 is the boundary case: it vanishes only if texels equal
    // to the threshold are discarded too.
    text.gids.assign(16, 0);
    text.gids[0] = kRedTile;
    text.layerProperties = "<property name=\"cc_vertexz\" value=\"automatic\"/>"
                           "<property name=\"cc_alpha_func\" value=\"1\"/>";
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    // Every texel has alpha 1, at the threshold: nothing is drawn. Row 0 lies at z -4.
    render(layer);
    EXPECT_EQ(cellPixel(0, 0), kClearPixel);
}

TEST_F(TMXLayerTest, EditingTilesKeepsAtlasAndSpritesInStep) {
    MapText text;
    // The quads follow cell order: red at index 0, blue at 1, green at 2.
    text.gids = {kRedTile, 0, 0,         0, //
                 0,        0, 0,         0, //
                 0,        0, kBlueTile, 0, //
                 0,        0, 0,         kGreenTile};
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    TextureAtlas* atlas = layer->getTextureAtlas();

    // The last cell gets a sprite of its own at atlas index 2.
    Sprite* last = layer->getTileAt(Vec2(3, 3));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getAtlasIndex(), 2);
    EXPECT_EQ(layer->getTileAt(Vec2(3, 3)), last);
    EXPECT_EQ(layer->getTileAt(Vec2(1, 1)), nullptr);

    // Same gid and flags: nothing changes.
    layer->setTileGID(kBlueTile, Vec2(2, 2));
    EXPECT_EQ(atlas->getTotalQuads(), 3);

    // A new tile before the sprite's cell pushes the sprite's slot up.
    layer->setTileGID(kGreenTile, Vec2(1, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 4);
    EXPECT_EQ(last->getAtlasIndex(), 3);

    // An occupied cell without sprite is rewritten in place; one with a sprite through it.
    layer->setTileGID(kRedTile, Vec2(2, 2));
    layer->setTileGID(kBlueTile, Vec2(3, 3));
    EXPECT_EQ(atlas->getTotalQuads(), 4);

    // Removing the first tile pulls the sprite's slot down again.
    layer->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_EQ(layer->getAtlasIndexCount(), 3);
    EXPECT_EQ(last->getAtlasIndex(), 2);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);

    // Counts and indices alone would not show a quad written into the wrong slot, so the picture
    // is checked as well. The last cell must now be blue, although its change went through the
    // sprite.
    render(layer);
    EXPECT_EQ(cellPixel(0, 0), kClearPixel);
    EXPECT_EQ(cellPixel(1, 0), kGreenPixel);
    EXPECT_EQ(cellPixel(2, 2), kRedPixel);
    EXPECT_EQ(cellPixel(3, 3), test::kBluePixel);

    // Removing the sprite's cell drops the sprite too.
    layer->setTileGID(0, Vec2(3, 3));
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_EQ(last->getParent(), nullptr);
    render(layer);
    EXPECT_EQ(cellPixel(3, 3), kClearPixel);
    EXPECT_EQ(cellPixel(2, 2), kRedPixel);
}

TEST_F(TMXLayerTest, RemovingATileSpriteEmptiesItsCell) {
    MapText text;
    text.gids.assign(16, 0);
    // Indices 5 and 6 are cells (1, 1) and (2, 1), so the removed tile comes first in the atlas
    // and the other has to move from 1 to 0.
    text.gids[5] = kRedTile;
    text.gids[6] = kGreenTile;
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    Sprite* tile = layer->getTileAt(Vec2(1, 1));
    ASSERT_NE(tile, nullptr);
    // Taking the sprite out as a child counts as removing its tile: the gid and the quad go with
    // it, just as with removeTileAt.
    layer->removeChild(tile, true);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), 0u);
    EXPECT_EQ(layer->getAtlasIndexCount(), 1);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1);
    EXPECT_EQ(layer->getTileAt(Vec2(2, 1))->getAtlasIndex(), 0);

    // Other nodes do not become children.
    Sprite* stranger = Sprite::createWithTexture(layer->getTexture());
    layer->addChild(stranger, 0, 99);
    EXPECT_EQ(stranger->getParent(), nullptr);
    // The one child is the sprite that getTileAt made for cell (2, 1) a moment ago, not the
    // stranger.
    EXPECT_EQ(layer->getChildrenCount(), 1);
}

TEST_F(TMXLayerTest, TileSpriteKeepsTheFlipsOfItsCell) {
    MapText text;
    text.width = 1;
    text.height = 1;
    text.gids = {kMarkerTile | TileFlipHorizontal};
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    // This lookup creates the cell's sprite, so what is rendered next includes anything the sprite
    // changed in the quad. If the flip were lost on the way, red would be back in the top-left
    // corner.
    ASSERT_NE(layer->getTileAt(Vec2(0, 0)), nullptr);
    render(layer);
    EXPECT_EQ(cornerPixel(0, 0, 0, 1), kGreenPixel);
    EXPECT_EQ(cornerPixel(0, 0, 1, 1), kRedPixel);
}

TEST_F(TMXLayerTest, RefusesCoordinatesOutsideTheLayer) {
    MapText text;
    text.gids.assign(16, kRedTile);
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fractions are there because turning -0.5 or -0.25 into an integer gives 0, which looks
    // like a valid cell; the range has to be tested on the float. NaN makes ordinary comparisons
    // false, so a test written only as \"too small or too large\" would let it through.
    const Vec2 outside[] = {Vec2(-1, 0),    Vec2(0, -1),          Vec2(4, 0),   Vec2(0, 4),
                            Vec2(-0.5f, 0), Vec2(100000, 100000), Vec2(nan, 0), Vec2(3, -0.25f)};
    for (const Vec2& at : outside) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        // Starts at a value that is not a valid answer, so the check below shows that the flags
        // are written even when the lookup is refused.
        uint32_t flags = 123;
        EXPECT_EQ(layer->getTileGIDAt(at, &flags), 0u);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(layer->getTileAt(at), nullptr);
        layer->setTileGID(kGreenTile, at);
        layer->setTileGID(0, at);
        layer->removeTileAt(at);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 16);
    }
    // A full atlas keeps its count when a tile is overwritten, so the gids are compared one by one
    // to catch a stray write.
    for (int cell = 0; cell < 16; ++cell) EXPECT_EQ(layer->getTiles()[cell], kRedTile) << cell;
}

// A cell whose tile lies below the tileset's first gid has no quad: no operation may act on
// another cell's quad in its place.
TEST_F(TMXLayerTest, CellBelowTheFirstGidHasNoQuad) {
    MapText text;
    // The tileset now begins at gid 2, which makes 2 its red tile and 3 its green one, while gid 1
    // belongs to no tile of this layer.
    text.firstGid = 2;
    text.gids.assign(16, 0);
    text.gids[0] = 1; // below the tileset
    text.gids[1] = 2; // its first tile, red
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    TextureAtlas* atlas = layer->getTextureAtlas();
    EXPECT_EQ(atlas->getTotalQuads(), 1);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);

    // Setting a real tile there inserts a quad in front of the other one.
    layer->setTileGID(3, Vec2(0, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    render(layer);
    EXPECT_EQ(cellPixel(0, 0), kGreenPixel);
    EXPECT_EQ(cellPixel(1, 0), kRedPixel);

    // Removing a cell below the first gid only clears its gid.
    text.gids[0] = 1;
    TMXLayer* second = makeLayer(text);
    ASSERT_NE(second, nullptr);
    second->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(second->getTileGIDAt(Vec2(0, 0)), 0u);
    // The one quad left belongs to cell 1. Removing a quad for cell 0 would have taken it.
    EXPECT_EQ(second->getTextureAtlas()->getTotalQuads(), 1);
    render(second);
    EXPECT_EQ(cellPixel(1, 0), kRedPixel);
}

TEST_F(TMXLayerTest, ReleasedMapStillDraws) {
    MapText text;
    text.gids.assign(16, 0);
    text.gids[0] = kBlueTile;
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    // Only the gid array goes; the quads are already in the atlas, so the layer can still be
    // drawn. With no array, lookups answer empty and the edits below do nothing, which is why the
    // pixel stays blue.
    layer->releaseMap();
    EXPECT_EQ(layer->getTiles(), nullptr);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(kRedTile, Vec2(0, 0));
    layer->removeTileAt(Vec2(0, 0));
    render(layer);
    EXPECT_EQ(cellPixel(0, 0), test::kBluePixel);
}

// Each layer keeps its own gids: layers made from one description outlive each other and it.
TEST_F(TMXLayerTest, LayersFromOneDescriptionKeepTheirOwnGids) {
    MapText text;
    text.gids.assign(16, kRedTile);
    TMXMapInfo* info = readMap(text);
    ASSERT_NE(info, nullptr);
    TMXLayerInfo* layerInfo = info->getLayers().at(0);
    auto* first = TMXLayer::create(info->getTilesets().at(0), layerInfo, info);
    auto* second = TMXLayer::create(info->getTilesets().at(0), layerInfo, info);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second layer is retained and the first is left to the pool, so clearing the pool later
    // ends one and keeps the other.
    second->retain();
    EXPECT_NE(first->getTiles(), second->getTiles());
    // Three separate arrays: one for each layer and one that stays with the description, which
    // goes on owning it.
    EXPECT_NE(first->getTiles(), layerInfo->tiles);
    EXPECT_TRUE(layerInfo->ownsTiles);
    first->setTileGID(kGreenTile, Vec2(1, 1));
    EXPECT_EQ(second->getTileGIDAt(Vec2(1, 1)), kRedTile);
    EXPECT_EQ(layerInfo->tiles[5], kRedTile);
    PoolManager::getInstance()->getCurrentPool()->clear(); // the first layer goes
    // Reads every gid again after the first layer is gone. With a shared array this would read
    // freed memory.
    second->setupTiles();
    EXPECT_EQ(second->getTileGIDAt(Vec2(3, 3)), kRedTile);
    second->release();
}

// The stored size may grow past the array: tile rows and setupTiles stay inside the array.
TEST_F(TMXLayerTest, LargerStoredSizeStaysInsideTheArray) {
    MapText text;
    text.gids.assign(16, kRedTile);
    TMXLayer* layer = makeLayer(text, false);
    ASSERT_NE(layer, nullptr);
    // Changes the stored size and leaves the array at 16 gids. An index is now x + 8 * y, so (0,
    // 2) is index 16, the first one past the end, while (1, 1) is index 9 and still inside.
    layer->setLayerSize(Size(8, 8));
    layer->setupTiles();
    EXPECT_EQ(layer->getTileCount(), 16u);
    EXPECT_LE(layer->getTextureAtlas()->getTotalQuads(), 16);
    const Vec2 beyond[] = {Vec2(0, 2), Vec2(1, 2), Vec2(0, 7), Vec2(7, 7)};
    for (const Vec2& at : beyond) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        EXPECT_EQ(layer->getTileGIDAt(at), 0u);
        layer->setTileGID(kGreenTile, at);
        EXPECT_EQ(layer->getTileGIDAt(at), 0u);
        layer->removeTileAt(at);
        EXPECT_EQ(layer->getTileAt(at), nullptr);
    }
    // Cells inside the array still answer.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), kRedTile);
}

// Large layers ask for more quads than an atlas addresses; the atlas starts at its limit.
TEST_F(TMXLayerTest, LargeLayersAreBuilt) {
    MapText text;
    text.width = 300;
    text.height = 200;
    // 60,000 cells, of which only the first and the last hold a tile, so the atlas needs just two
    // quads however large the layer is.
    text.gids.assign(300 * 200, 0);
    text.gids.front() = kRedTile;
    text.gids.back() = kBlueTile;
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(299, 199)), kBlueTile);
    // Moves the last column to the frame's left edge. The last row lies at the bottom of the
    // layer, so pixel (4, 4) is the middle of the very last tile.
    layer->setPosition(-299 * 8, 0);
    render(layer);
    EXPECT_EQ(pixel(4, 4), test::kBluePixel);
}

TEST_F(TMXLayerTest, FullLayersPastOneDrawCallShowEveryTile) {
    // 20,000 tiles: more than one draw call's 16,384 quads.
    MapText text;
    text.width = 200;
    text.height = 100;
    text.gids.assign(200 * 100, kRedTile);
    // The last tile has quad index 19,999, beyond the first 16,384, so its blue shows up only if
    // the second draw call happens and starts at the right quad.
    text.gids.back() = kBlueTile;
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 200 * 100);
    layer->setPosition(-199 * 8, 0);
    render(layer);
    EXPECT_EQ(pixel(4, 4), test::kBluePixel);
    EXPECT_EQ(pixel(12, 4), test::kClearPixel); // nothing right of the last column
    // One tile less of scrolling brings the red column before it into view as well, which shows
    // that neighbouring quads of the later draw call are in place too.
    layer->setPosition(-198 * 8, 0);
    render(layer);
    EXPECT_EQ(pixel(4, 4), test::kRedPixel);
    EXPECT_EQ(pixel(12, 4), test::kBluePixel);
}

// A scrolled layer draws from the quads it uploaded once: every quad, the cells cut by the
// frame's edges included, and no vertex upload.
TEST_F(TMXLayerTest, ScrollingRedrawsEveryQuadWithoutUploading) {
    // A checkerboard of 20,000 tiles, past one draw call's 16,384 quads.
    constexpr int columns = 200;
    constexpr int rows = 100;
    MapText text;
    text.width = columns;
    text.height = rows;
    // Neighbouring cells differ in colour, so a picture shifted by one tile in either direction
    // gives wrong pixels, which a plain red layer would hide.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) text.gids.push_back((x + y) % 2 ? kGreenTile : kRedTile);
    TMXLayer* layer = makeLayer(text);
    ASSERT_NE(layer, nullptr);
    const ssize_t quads = layer->getTextureAtlas()->getTotalQuads();
    ASSERT_EQ(quads, columns * rows);
    render(layer); // the first frame uploads the quads

    // Whole and half-tile offsets: at a half tile the frame's edges cut through cells.
    const std::vector<Vec2> offsets = {
        {-4, -4}, {-100 * 8 - 4, -50 * 8 + 4}, {-199 * 8 + 4, -99 * 8}, {0, 0}};
    for (const Vec2& at : offsets) {
        SCOPED_TRACE(testing::Message() << "layer at " << at.x << ", " << at.y);
        layer->setPosition(at);
        // A new recorder for each offset, created after the first frame, so the upload made there
        // is not counted.
        test::GLCallRecorder gl;
        render(layer);
        EXPECT_EQ(gl.count("glBufferData"), 0);
        EXPECT_EQ(gl.count("glBufferSubData"), 0);
        EXPECT_EQ(gl.count("glMapBufferOES"), 0);
        int64_t indices = 0;
        // The second argument of glDrawElements is the index count. Summing over the calls makes
        // the check independent of how the quads are split: 20,000 quads of two triangles need
        // 120,000 indices, and a smaller sum would mean that some were left out.
        for (const test::GLCall& call : gl.callsNamed("glDrawElements")) indices += call.args[1];
        EXPECT_EQ(indices, quads * 6);

        // The frame's corner pixels and its centre show the cells under them.
        for (const auto& [fx, fy] : std::vector<std::pair<int, int>>{
                 {0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}, {kSize / 2, kSize / 2}}) {
            // Half a pixel is added to sample at the pixel's centre, and floor keeps positions
            // left of the layer negative where a plain cast would give column 0. At x offset
            // -1588, frame pixel 0 is (0.5 + 1588) / 8 = 198.56, so column 198, and pixel 63 falls
            // in column 206, outside the layer.
            const int cx = static_cast<int>(std::floor((float(fx) + 0.5f - at.x) / 8));
            // The frame's rows count from the bottom and the map's from the top, so the row is
            // turned over: at y offset -4, pixel 0 lies in the lowest row, 99.
            const int cy = rows - 1 - static_cast<int>(std::floor((float(fy) + 0.5f - at.y) / 8));
            const bool inside = cx >= 0 && cx < columns && cy >= 0 && cy < rows;
            const Pixel expected = !inside ? kClearPixel : (cx + cy) % 2 ? kGreenPixel : kRedPixel;
            EXPECT_EQ(pixel(fx, fy), expected) << "frame pixel " << fx << ", " << fy;
        }
    }
}

TEST_F(TMXLayerTest, DescriptionNamesTagAndMapTileSize) {
    MapText text;
    text.width = 3;
    text.height = 5;
    text.tileWidth = 32;
    text.tileHeight = 16;
    text.gids.assign(15, 0);
    TMXLayer* layer = makeLayer(text, false);
    ASSERT_NE(layer, nullptr);
    layer->setTag(3);
    // The size printed is the map's tile size, 32 by 16 pixels, and not the layer's 3 by 5 tiles;
    // the four numbers differ so that they cannot be mixed up.
    EXPECT_EQ(layer->getDescription(), "<TMXLayer | tag = 3, size = 32,16>");
    EXPECT_EQ(layer->getLayerName(), "main");
}

TEST_F(TMXLayerTest, CannotBeMadeWithoutTilesetOrGids) {
    MapText text;
    text.gids.assign(16, kRedTile);
    TMXMapInfo* info = readMap(text);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TMXLayer::create(nullptr, info->getLayers().at(0), info), nullptr);

    // A description with a size but no gid array. It is made with new and not handed to the pool,
    // so the test releases it itself.
    auto* empty = new TMXLayerInfo();
    empty->layerSize = Size(4, 4);
    EXPECT_EQ(TMXLayer::create(info->getTilesets().at(0), empty, info), nullptr);
    empty->release();

    // The tileset is complete except that its image does not exist, so creation has to fail on
    // loading the texture.
    auto* missing = new TMXTilesetInfo();
    missing->imageSource = test::kTmxDir + "/no-such-image.png";
    missing->tileSize = Size(8, 8);
    EXPECT_EQ(TMXLayer::create(missing, info->getLayers().at(0), info), nullptr);
    missing->release();
    // The layer info owns its gids.
    EXPECT_TRUE(info->getLayers().at(0)->ownsTiles);
}

} // namespace
} // namespace kite
