#pragma once

#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXTiledMap.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "base/Base64.h"

#include "2d/SpriteDrawingFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kite::test {

inline const std::string kTmxDir = std::string(KITE_2D_TEST_DATA) + "/tmx";

// Tiles of map-tiles.png (8 x 8 pixels each): 1 red, 2 green, 3 blue, 4 a marker whose top-left
// quarter is red, top-right quarter green and lower half white.
inline constexpr uint32_t kRedTile = 1;
inline constexpr uint32_t kGreenTile = 2;
inline constexpr uint32_t kBlueTile = 3;
inline constexpr uint32_t kMarkerTile = 4;

// The gids as base64 layer data (little-endian 32-bit words).
inline std::string encodeGids(const std::vector<uint32_t>& gids) {
    std::vector<unsigned char> bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(gid >> shift));
    char* text = nullptr;
    base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &text);
    std::string encoded = text ? text : "";
    std::free(text);
    return encoded;
}

// A one-layer map over map-tiles.png (first gid `firstGid`), read from a string.
struct MapText {
    std::string orientation = "orthogonal";
    int width = 4;
    int height = 4;
    int tileWidth = 8;
    int tileHeight = 8;
    std::vector<uint32_t> gids;
    std::string layerExtra; // attributes of the layer element
    std::string layerProperties;
    int firstGid = 1;

    std::string xml() const {
        const std::string size =
            "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
        const std::string tile = "tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" +
                                 std::to_string(tileHeight) + "\"";
        std::string text = "<map orientation=\"" + orientation + "\" " + size + " " + tile + ">";
        text += "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"colours\" " + tile +
                "><image source=\"map-tiles.png\"/></tileset>";
        text += "<layer name=\"main\" " + size + " " + layerExtra + ">";
        if (!layerProperties.empty()) text += "<properties>" + layerProperties + "</properties>";
        text += "<data encoding=\"base64\">" + encodeGids(gids) + "</data></layer></map>";
        return text;
    }
};

// The map info (kept alive by the test) and the layer of its only layer.
class TMXLayerTest : public SpriteDrawingTest {
protected:
    TMXMapInfo* readMap(const MapText& text) {
        TMXMapInfo* info = keep(TMXMapInfo::createWithXML(text.xml(), kTmxDir));
        EXPECT_NE(info, nullptr);
        return info;
    }

    TMXLayer* makeLayer(const MapText& text, bool fill = true) {
        TMXMapInfo* info = readMap(text);
        if (!info || info->getLayers().empty() || info->getTilesets().empty()) return nullptr;
        TMXLayer* layer = keep(TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info));
        EXPECT_NE(layer, nullptr);
        if (layer && fill) layer->setupTiles();
        return layer;
    }

    // The frame's pixel at the centre of cell (x, y) of a 4-row map of 8 x 8 tiles at the origin.
    Pixel cellPixel(int x, int y, int rows = 4) const { return pixel(x * 8 + 4, (rows - 1 - y) * 8 + 4); }
    // The pixel 2 points in from the given corner of the cell: 0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right.
    Pixel cornerPixel(int x, int y, int corner, int rows = 4) const {
        const int left = x * 8 + ((corner & 1) ? 6 : 1);
        const int bottom = (rows - 1 - y) * 8 + ((corner & 2) ? 1 : 6);
        return pixel(left, bottom);
    }
};

} // namespace kite::test
