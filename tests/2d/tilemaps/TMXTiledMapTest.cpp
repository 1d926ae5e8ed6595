/*
 * Builds tile maps and checks the resulting layer nodes, the drawn pixels and the lookups of
 * objects and properties. Three tests start from loadOrtho() and its 4 x 4 map of 8-pixel tiles;
 * another writes its map as XML text, so that it can hold layers the map has to skip. Both kinds
 * of map are passed through keep() of the base fixture before they are used. The last test covers
 * input from which no map comes.
 */
#include "2d/tilemaps/TMXTiledMap.h"

#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXObjectGroup.h"

#include "TMXMapFixture.h"

#include <string>

namespace kite {
namespace {

using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::kTmxDir;
using test::kWhitePixel;

class TMXTiledMapTest : public test::TMXLayerTest {
protected:
    TMXTiledMap* loadOrtho() {
        TMXTiledMap* map = keep(TMXTiledMap::create(kTmxDir + "/map-ortho.tmx"));
        // Googletest's ASSERT macros work only in functions returning void, so this records the
        // failure and still returns the null; callers must assert again before they use the map.
        EXPECT_NE(map, nullptr);
        return map;
    }
};

TEST_F(TMXTiledMapTest, BuildsOneLayerChildPerVisibleLayer) {
    TMXTiledMap* map = loadOrtho();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 4));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getMapOrientation(), OrientationOrthogonal);
    EXPECT_EQ(map->getContentSize(), Size(32, 32));

    // The invisible second layer gets no node and no index.
    ASSERT_EQ(map->getChildrenCount(), 2);
    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* top = map->getLayer("top");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(map->getLayer("hidden"), nullptr);
    // Tag and z order count the built layers, not those in the file: "top" follows a skipped layer
    // and still gets 1, not 2.
    EXPECT_EQ(ground->getTag(), 0);
    EXPECT_EQ(ground->getLocalZOrder(), 0);
    EXPECT_EQ(top->getTag(), 1);
    EXPECT_EQ(top->getLocalZOrder(), 1);
    EXPECT_EQ(top->getLayerOpacity(), 127);

    // Each layer uses the last tileset its tiles reach.
    EXPECT_EQ(ground->getTileSet()->name, "colours");
    EXPECT_EQ(top->getTileSet()->name, "yellow");
    EXPECT_EQ(ground->getProperty("depth").asString(), "low");
    // rfind() with position 0 can match only at the start, so this is a prefix test; whatever
    // follows the layer count is left open.
    EXPECT_EQ(map->getDescription().rfind("<TMXTiledMap | Tag = -1, Layers = 2", 0), 0u);
}

TEST_F(TMXTiledMapTest, DrawsItsLayersFromTheirOwnTilesets) {
    TMXTiledMap* map = loadOrtho();
    ASSERT_NE(map, nullptr);
    render(map);
    EXPECT_EQ(cellPixel(0, 0), kRedPixel);
    EXPECT_EQ(cellPixel(1, 0), kGreenPixel);
    EXPECT_EQ(cellPixel(0, 2), kClearPixel);
    // Row 1: the marker mirrored left to right, then top to bottom.
    EXPECT_EQ(cornerPixel(0, 1, 0), kGreenPixel);
    EXPECT_EQ(cornerPixel(1, 1, 2), kRedPixel);
    EXPECT_EQ(cornerPixel(1, 1, 0), kWhitePixel);
    // The yellow tile of the second tileset, at half opacity, over an empty ground cell.
    const test::Pixel yellow = cellPixel(1, 3);
    // Only the presence of red and green and the lack of blue are checked, so the test doesn't
    // depend on the exact result of blending at half opacity.
    EXPECT_GT(yellow[0], 0);
    EXPECT_GT(yellow[1], 0);
    EXPECT_EQ(yellow[2], 0);
}

TEST_F(TMXTiledMapTest, ObjectsAndPropertiesAreQueryable) {
    TMXTiledMap* map = loadOrtho();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("title").asString(), "demo");
    // An unknown name gives a null Value, while an unknown object group below gives a null
    // pointer.
    EXPECT_TRUE(map->getProperty("missing").isNull());

    TMXObjectGroup* group = map->getObjectGroup("things");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(map->getObjectGroup("nothing"), nullptr);
    ValueMap spawn = group->getObject("spawn");
    EXPECT_EQ(spawn["x"].asFloat(), 8.0f);
    // 4 rows of 8 pixels, minus the top edge at 16, minus the height of 8.
    EXPECT_EQ(spawn["y"].asFloat(), 8.0f);
    EXPECT_EQ(spawn["kind"].asString(), "hero");

    Value solid = map->getPropertiesForGID(2);
    // The type is asserted first because the next line reads the value as a map.
    ASSERT_EQ(solid.getType(), Value::Type::MAP);
    EXPECT_EQ(solid.asValueMap().at("solid").asString(), "yes");
    EXPECT_TRUE(map->getPropertiesForGID(3).isNull());

    // This overload hands out a pointer to the stored value instead of returning a Value. The "no"
    // written through it shows up in the next lookup by GID, so a caller changes the map's own
    // data.
    Value* stored = nullptr;
    EXPECT_TRUE(map->getPropertiesForGID(2, &stored));
    ASSERT_NE(stored, nullptr);
    stored->asValueMap()["solid"] = Value("no");
    EXPECT_EQ(map->getPropertiesForGID(2).asValueMap().at("solid").asString(), "no");
    // For a GID without properties the call returns false and the pointer is null afterwards.
    Value* untouched = nullptr;
    EXPECT_FALSE(map->getPropertiesForGID(3, &untouched));
    EXPECT_EQ(untouched, nullptr);
}

// Tags go to built layers in file order: the twins take 0 and 1, three layers are skipped without
// using up a number, and "last" gets 2.
TEST_F(TMXTiledMapTest, LayersShareIndicesOnlyWhenTheyAreBuilt) {
    // Makes a layer whose cells hold the same gid; gid 0 makes it an empty one, as in "blank".
    auto layer = [](const char* name, int width, int height, uint32_t gid) {
        const std::string size =
            "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
        std::vector<uint32_t> gids(static_cast<size_t>(width * height), gid);
        return std::string("<layer name=\"") + name + "\" " + size + "><data encoding=\"base64\">" +
               test::encodeGids(gids) + "</data></layer>";
    };
    // "odd" carries six gids because 2.5 * 2.5 = 6.25 cuts down to 6, so its data would fit a
    // rounded count and the fractional size alone sets it apart. The 6 x 1 twin gives the content
    // width, 6 * 8 = 48, and the 2 x 2 twin the height, 2 * 8 = 16.
    const std::string xml =
        "<map orientation=\"orthogonal\" width=\"6\" height=\"2\" tilewidth=\"8\" "
        "tileheight=\"8\"><tileset firstgid=\"1\" name=\"colours\" tilewidth=\"8\" "
        "tileheight=\"8\"><image source=\"map-tiles.png\"/></tileset>" +
        layer("twin", 2, 2, 1) + layer("twin", 6, 1, 2) + layer("blank", 2, 2, 0) +
        "<layer name=\"nodata\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,1,1</data>"
        "</layer><layer name=\"odd\" width=\"2.5\" height=\"2.5\"><data encoding=\"base64\">" +
        test::encodeGids(std::vector<uint32_t>(6, 1)) + "</data></layer>" + layer("last", 1, 1, 3) + "</map>";
    TMXTiledMap* map = keep(TMXTiledMap::createWithXML(xml, kTmxDir));
    ASSERT_NE(map, nullptr);
    // Layers without a tileset, without gids or without whole cells are skipped.
    ASSERT_EQ(map->getChildrenCount(), 3);
    // Of two layers with one name the first is found; its size of 2 x 2 tells it from the 6 x 1
    // twin.
    TMXLayer* twin = map->getLayer("twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getTag(), 0);
    EXPECT_EQ(twin->getLayerSize(), Size(2, 2));
    EXPECT_EQ(map->getLayer("last")->getTag(), 2);
    EXPECT_EQ(map->getLayer("blank"), nullptr);
    EXPECT_EQ(map->getLayer("nodata"), nullptr);
    EXPECT_EQ(map->getLayer("odd"), nullptr);
    // The widest and the tallest layer together.
    EXPECT_EQ(map->getContentSize(), Size(48, 16));

    map->setTag(7);
    EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = 7, Layers = 3");
}

TEST_F(TMXTiledMapTest, NoMapWithoutADescription) {
    EXPECT_EQ(TMXTiledMap::create(kTmxDir + "/no-such-map.tmx"), nullptr);
    EXPECT_EQ(TMXTiledMap::createWithXML("", kTmxDir), nullptr);
}

} // namespace
} // namespace kite
