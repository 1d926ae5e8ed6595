/*
 * Checks what the TMX reader makes of everything around the cells: map and layer attributes,
 * objects and their points, properties, tilesets and the rectangles of tiles in an image. Most
 * tests build a small document, often through readMap, which supplies a 10 × 10 map of 32-pixel
 * tiles, and then look at the lists of the resulting map info. Positions depend on the Director's
 * content scale factor, which is global and is put back to 1 by TearDown. In the looped tests, a
 * failed ASSERT ends the whole test, so the cases after it do not run.
 */
#include "2d/tilemaps/TMXXMLParser.h"

#include "TMXReaderFixture.h"

#include <string>

namespace kite {
namespace {

using test::TMXReaderTest;

std::string stringProperty(const ValueMap& properties, const std::string& name) {
    auto found = properties.find(name);
    return found == properties.end() ? std::string("<none>") : found->second.asString();
}

// "staggered" and a missing attribute both fall back to orthogonal, so an unsupported orientation
// does not stop the map from loading.
TEST_F(TMXReaderTest, MapOrientationAndSizes) {
    const struct {
        const char* orientationAttribute;
        int32_t orientation;
    } cases[] = {
        {R"(orientation="orthogonal")", OrientationOrthogonal},
        {R"(orientation="isometric")", OrientationIsometric},
        {R"(orientation="hexagonal")", OrientationHexagonal},
        {R"(orientation="staggered")", OrientationOrthogonal},
        {"", OrientationOrthogonal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientationAttribute);
        // The map element is written out here because mapXML fixes the orientation and the sizes.
        // Width and height differ in both pairs, so swapped values would show.
        const std::string xml = std::string("<map ") + c.orientationAttribute +
                                R"( width="7" height="5" tilewidth="24" tileheight="12"/>)";
        TMXMapInfo* info = TMXMapInfo::createWithXML(xml, dataDir());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), c.orientation);
        EXPECT_EQ(info->getMapSize(), Size(7, 5));
        EXPECT_EQ(info->getTileSize(), Size(24, 12));
    }
}

// Failure is reported as a null pointer, whether the file is absent, the path or the text is
// empty, or the XML is malformed; in the last case the layer element is never closed.
TEST_F(TMXReaderTest, MissingEmptyOrBrokenDocumentsGiveNoMap) {
    EXPECT_EQ(TMXMapInfo::create(dataDir() + "/reader-nothing-here.tmx"), nullptr);
    EXPECT_EQ(TMXMapInfo::create(""), nullptr);
    EXPECT_EQ(TMXMapInfo::createWithXML("", dataDir()), nullptr);
    EXPECT_EQ(TMXMapInfo::createWithXML("<map><layer></map>", dataDir()), nullptr);
}

// Without attributes, a layer is visible, opaque and not offset. Opacity is scaled to 0..255 and
// cut, not rounded: 0.5 × 255 = 127.5 gives 127. The offset keeps the numbers as written, with no
// tile size applied.
TEST_F(TMXReaderTest, LayerAttributes) {
    const struct {
        const char* attributes;
        bool visible;
        uint8_t opacity;
        Vec2 offset;
    } cases[] = {
        {"", true, 255, Vec2::ZERO},
        {R"(visible="0")", false, 255, Vec2::ZERO},
        {R"(visible="false")", false, 255, Vec2::ZERO},
        {R"(visible="1")", true, 255, Vec2::ZERO},
        {R"(opacity="0.5")", true, 127, Vec2::ZERO},
        {R"(opacity="0")", true, 0, Vec2::ZERO},
        {R"(x="2" y="3")", true, 255, Vec2(2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        TMXMapInfo* info =
            readMap(std::string(R"(<layer name="l" width="3" height="2" )") + c.attributes + "/>");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers().size(), 1u);
        const TMXLayerInfo* layer = info->getLayers().at(0);
        EXPECT_EQ(layer->name, "l");
        EXPECT_EQ(layer->layerSize, Size(3, 2));
        EXPECT_EQ(layer->visible, c.visible);
        EXPECT_EQ(layer->opacity, c.opacity);
        EXPECT_EQ(layer->offset, c.offset);
        EXPECT_EQ(layer->tiles, nullptr); // no data element
    }
}

// TMX counts y downwards from the top to an object's upper edge, whereas the stored y counts
// upwards to its lower edge. With scale 2, all four values are halved: 270 becomes 135 and the
// width 5 becomes 2.5. With the group at tile (1, 1), x is 10 + 32 = 42 and y is 320 − (20 + 32) −
// 30 = 238, so a group moved down lowers y.
TEST_F(TMXReaderTest, ObjectsArePlacedFromTheMapBottomInPoints) {
    const struct {
        float scale;
        const char* groupAttributes;
        float x, y, width, height;
    } cases[] = {
        // 10 × 10 tiles of 32: the map is 320 high; 320 − 20 − 30 = 270.
        {1.0f, "", 10, 270, 5, 30},
        {2.0f, "", 5, 135, 2.5f, 15},
        // A group at tile (1, 1) moves its objects by 32 pixels each way.
        {1.0f, R"(x="1" y="1")", 42, 238, 5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupAttributes);
        // The scale has to be set before reading, since the stored positions are already in
        // points.
        Director::getInstance()->setContentScaleFactor(c.scale);
        TMXMapInfo* info = readMap(std::string(R"(<objectgroup name="things" )") + c.groupAttributes +
                                   R"(><object name="door" type="exit" x="10" y="20" width="5" height="30"/>)"
                                   "</objectgroup>");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getObjectGroups().size(), 1u);
        TMXObjectGroup* group = info->getObjectGroups().at(0);
        EXPECT_EQ(group->getGroupName(), "things");
        ASSERT_EQ(group->getObjects().size(), 1u);
        const ValueMap& object = group->getObjects()[0].asValueMap();
        EXPECT_FLOAT_EQ(object.at("x").asFloat(), c.x);
        EXPECT_FLOAT_EQ(object.at("y").asFloat(), c.y);
        EXPECT_FLOAT_EQ(object.at("width").asFloat(), c.width);
        EXPECT_FLOAT_EQ(object.at("height").asFloat(), c.height);
        EXPECT_EQ(object.at("name").asString(), "door");
        EXPECT_EQ(object.at("type").asString(), "exit");
        // An object without a gid still has the key, holding a null value; at() would throw if the
        // key were absent.
        EXPECT_TRUE(object.at("gid").isNull());
        EXPECT_EQ(group->getObject("door").at("type").asString(), "exit");
        // An unknown name gives an empty map, so callers test for emptiness.
        EXPECT_TRUE(group->getObject("window").empty());
    }
}

// The group at tile (1, 2) adds 32 to each x and 64 to each y: "10,-5" becomes (42, 59). Unlike
// the objects' own positions, points are not turned over to count from the map's bottom.
TEST_F(TMXReaderTest, PolygonAndPolylinePointsTakeTheGroupOffset) {
    TMXMapInfo* info = readMap(R"(<objectgroup name="g" x="1" y="2">)"
                               R"(<object name="shape" x="0" y="0"><polygon points="0,0 10,-5 7"/></object>)"
                               R"(<object name="path" x="0" y="0"><polyline points="1,1  2,2"/></object>)"
                               "</objectgroup>");
    ASSERT_NE(info, nullptr);
    const ValueVector& objects = info->getObjectGroups().at(0)->getObjects();
    ASSERT_EQ(objects.size(), 2u);

    const ValueVector& polygon = objects[0].asValueMap().at("points").asValueVector();
    ASSERT_EQ(polygon.size(), 3u);
    EXPECT_EQ(polygon[0].asValueMap().at("x").asInt(), 32);
    EXPECT_EQ(polygon[0].asValueMap().at("y").asInt(), 64);
    EXPECT_EQ(polygon[1].asValueMap().at("x").asInt(), 42);
    EXPECT_EQ(polygon[1].asValueMap().at("y").asInt(), 59);
    // A pair without "," has only its x.
    EXPECT_EQ(polygon[2].asValueMap().at("x").asInt(), 39);
    // The missing y is left out and not set to 0, so code that walks the points has to check for
    // the key.
    EXPECT_EQ(polygon[2].asValueMap().count("y"), 0u);

    const ValueMap& path = objects[1].asValueMap();
    // The two shapes use different keys, "points" for a polygon and "polylinePoints" for a
    // polyline, which is how a reader of the object tells them apart.
    EXPECT_EQ(path.count("points"), 0u);
    const ValueVector& polyline = path.at("polylinePoints").asValueVector();
    // The text is split at each single space, so "1,1  2,2" gives three entries, and the index of
    // a point can be shifted by an empty one.
    ASSERT_EQ(polyline.size(), 3u);
    EXPECT_TRUE(polyline[1].asValueMap().empty()); // two spaces: an empty pair
    EXPECT_EQ(polyline[2].asValueMap().at("y").asInt(), 66);
}

// Most names are given twice to show which value wins: the first for the map, the layer and the
// object group, but the second for an object. "early" and "late" stand directly in the tileset,
// before and after its tile, to show how the owner changes as the document is read.
TEST_F(TMXReaderTest, PropertiesGoToTheirOwner) {
    TMXMapInfo* info =
        readMap(R"(<properties><property name="m" value="first"/>)"
                R"(<property name="m" value="second"/></properties>)"
                R"(<tileset firstgid="5" name="ts" tilewidth="32" tileheight="32">)"
                R"(<property name="early" value="map"/>)"
                R"(<tile id="2"><properties><property name="t" value="1"/></properties></tile>)"
                R"(<property name="late" value="tile"/>)"
                "</tileset>"
                R"(<layer name="l" width="1" height="1"><properties>)"
                R"(<property name="p" value="first"/><property name="p" value="second"/>)"
                "</properties></layer>"
                R"(<objectgroup name="g"><properties><property name="p" value="first"/>)"
                R"(<property name="p" value="second"/></properties>)"
                R"(<object name="o"><properties><property name="p" value="first"/>)"
                R"(<property name="p" value="second"/></properties></object>)"
                "</objectgroup>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(stringProperty(info->getProperties(), "m"), "first");
    // A property straight inside a tileset belongs to the tile read last, or else to the map.
    EXPECT_EQ(stringProperty(info->getProperties(), "early"), "map");
    // Tile properties are keyed by gid, not by the id in the file: first gid 5 + id 2 = 7.
    ASSERT_EQ(info->getTileProperties().count(7), 1u);
    const ValueMap& tile = info->getTileProperties().at(7).asValueMap();
    EXPECT_EQ(stringProperty(tile, "t"), "1");
    // The tile remains the current owner after its element has closed, so "late" lands beside "t".
    EXPECT_EQ(stringProperty(tile, "late"), "tile");

    EXPECT_EQ(stringProperty(info->getLayers().at(0)->getProperties(), "p"), "first");
    TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_EQ(group->getProperty("p").asString(), "first");
    EXPECT_TRUE(group->getProperty("q").isNull());
    // Object properties share one map with the object's own fields such as "x" and "name".
    EXPECT_EQ(stringProperty(group->getObjects()[0].asValueMap(), "p"), "second");
}

// Each body is well-formed XML whose elements lack the parent they would be stored in. The reader
// must not reach for the last tileset, layer, group or object when that list is empty, and the map
// itself is still returned.
TEST_F(TMXReaderTest, ElementsWithoutAnOwnerAreIgnored) {
    const struct {
        const char* what;
        const char* body;
        size_t tilesets, tileProperties, layers, groups, objects;
    } cases[] = {
        {"tile before any tileset",
         R"(<tile id="1"><properties><property name="p" value="v"/></properties></tile>)", 0, 0, 0, 0, 0},
        {"image before any tileset", R"(<image source="a.png"/>)", 0, 0, 0, 0, 0},
        {"object outside any group",
         R"(<object name="o" x="1" y="1"><properties><property name="p" value="v"/></properties>)"
         R"(<polygon points="1,1"/></object>)",
         0, 0, 0, 0, 0},
        {"points without an object",
         R"(<objectgroup name="g"><polygon points="1,1"/>)"
         R"(<polyline points="1,1"/></objectgroup>)",
         0, 0, 0, 1, 0},
        {"data before any layer", R"(<data encoding="base64">AQAAAA==</data><data><tile gid="1"/></data>)", 0,
         0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMXMapInfo* info = readMap(c.body);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getTilesets().size(), c.tilesets);
        EXPECT_EQ(info->getTileProperties().size(), c.tileProperties);
        EXPECT_EQ(info->getLayers().size(), c.layers);
        EXPECT_TRUE(info->getProperties().empty()); // nothing strays to the map
        ASSERT_EQ(info->getObjectGroups().size(), c.groups);
        // Only the case of points without an object has a group; it must stay empty, with no
        // object made up to hold the points.
        if (c.groups) {
            EXPECT_EQ(info->getObjectGroups().at(0)->getObjects().size(), c.objects);
            EXPECT_TRUE(info->getObjectGroups().at(0)->getProperties().empty());
        }
    }
}

// The first gid comes from the map's reference because it is the map that gives each tileset its
// range; taking the file's own 3 would make the layer's gids 17 and 19 point to the wrong tiles.
TEST_F(TMXReaderTest, ExternalTilesetsTakeTheReferenceFirstGidAndAreNotChained) {
    TMXMapInfo* info = TMXMapInfo::create(dataDir() + "/reader-external.tmx");
    ASSERT_NE(info, nullptr);
    // The chained, self-referencing and missing files contribute nothing.
    ASSERT_EQ(info->getTilesets().size(), 2u);

    const TMXTilesetInfo* external = info->getTilesets().at(0);
    EXPECT_EQ(external->name, "ext");
    EXPECT_EQ(external->firstGid, 17u); // not the file's own "3"
    EXPECT_EQ(external->tileSize, Size(16, 16));
    EXPECT_EQ(external->spacing, 1);
    EXPECT_EQ(external->margin, 2);
    // Image paths come out joined to the folder of the data, ready for loading, while the image
    // size remains zero after reading.
    EXPECT_EQ(external->imageSource, dataDir() + "/ext.png");
    EXPECT_EQ(external->imageSize, Size::ZERO);
    // Tile properties of an external tileset are keyed with the reference's first gid too: 17 + 2
    // = 19, where the file's own 3 would have given 5.
    ASSERT_EQ(info->getTileProperties().count(19), 1u);
    EXPECT_EQ(stringProperty(info->getTileProperties().at(19).asValueMap(), "kind"), "rock");

    const TMXTilesetInfo* inline_ = info->getTilesets().at(1);
    EXPECT_EQ(inline_->name, "inline");
    EXPECT_EQ(inline_->firstGid, 60u);
    EXPECT_EQ(inline_->imageSource, dataDir() + "/inline.png");

    ASSERT_EQ(info->getLayers().size(), 1u);
    EXPECT_EQ(gidsOf(info->getLayers().at(0)), (std::vector<uint32_t>{17, 19, 60, 0}));
}

// The separator is added only when there is a folder: an empty one must give "tiles.png", since
// "/tiles.png" would be a path from the root.
TEST_F(TMXReaderTest, ImagePathsOfMapsReadFromText) {
    const struct {
        const char* resourcePath;
        const char* imageSource;
    } cases[] = {{"res/maps", "res/maps/tiles.png"}, {"", "tiles.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resourcePath);
        TMXMapInfo* info = TMXMapInfo::createWithXML(
            mapXML(
                R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8"><image source="tiles.png"/>)"
                "</tileset>"),
            c.resourcePath);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getTilesets().at(0)->imageSource, c.imageSource);
    }
}

// With margin 1 and spacing 2, tiles are 34 pixels apart and two fit in a row. Gid 4 has index 3,
// so column 3 % 2 = 1 and row 3 / 2 = 1, and both coordinates are 1 + 34 = 35. The last three
// cases give no tiles per row or a step of 0 (32 − 32), either of which would mean dividing by
// zero, so an empty rectangle is expected.
TEST_F(TMXReaderTest, TileRectangles) {
    const struct {
        const char* what;
        float tileWidth;
        int spacing, margin;
        float imageWidth;
        uint32_t gid;
        Rect rect;
    } cases[] = {
        // (100 − 2 + 2) / 34: two tiles per row.
        {"first tile", 32, 2, 1, 100, 1, Rect(1, 1, 32, 32)},
        {"second column", 32, 2, 1, 100, 2, Rect(35, 1, 32, 32)},
        {"second row, second column", 32, 2, 1, 100, 4, Rect(35, 35, 32, 32)},
        {"flip bits ignored", 32, 2, 1, 100, 4 | TileFlipHorizontal | TileFlipDiagonal, Rect(35, 35, 32, 32)},
        {"image narrower than a tile", 32, 0, 0, 20, 1, Rect::ZERO},
        {"zero-width tiles", 0, 0, 0, 100, 1, Rect::ZERO},
        {"spacing cancelling the tile width", 32, -32, 0, 100, 1, Rect::ZERO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tileset is filled in by hand, since the image size is needed to work out the tiles
        // per row and reading a document leaves it at zero.
        TMXTilesetInfo tileset;
        tileset.firstGid = 1;
        tileset.tileSize = Size(c.tileWidth, 32);
        tileset.spacing = c.spacing;
        tileset.margin = c.margin;
        tileset.imageSize = Size(c.imageWidth, 100);
        EXPECT_EQ(tileset.getRectForGID(c.gid), c.rect);
    }
}

} // namespace
} // namespace kite
