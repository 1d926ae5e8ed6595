/*
 * Turns a parsed TMX description into a node with one child per drawable layer. Both ways in, file
 * and string, obtain a TMXMapInfo and pass it to buildWithMapInfo, which takes over the map-wide
 * tables and then picks a tileset and builds a TMXLayer for each visible layer. The description is
 * not kept afterwards: the lookups work on the node's own tables and on its list of children.
 */
#include "2d/tilemaps/TMXTiledMap.h"

#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "base/StringUtils.h"

#include <algorithm>

namespace kite {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    // The map is not yet autoreleased at this point, so it is deleted directly.
    delete map;
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    if (map->initWithXML(tmxString, resourcePath)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap::TMXTiledMap() = default;

TMXTiledMap::~TMXTiledMap() = default;

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    // Starts from zero because buildWithMapInfo only ever enlarges the content size.
    setContentSize(Size(0.0f, 0.0f));
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo) return false;
    buildWithMapInfo(mapInfo);
    return true;
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    setContentSize(Size(0.0f, 0.0f));
    TMXMapInfo* mapInfo = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (!mapInfo) return false;
    buildWithMapInfo(mapInfo);
    return true;
}

// Tries the tilesets from last to first and returns the first one that some tile reaches; the
// whole layer is then drawn with it. With first gids 1 and 101, a layer holding gids 5 and 120
// gets the second tileset, since 120 >= 101. A layer holding only 5 and 7 falls through to the
// first.
TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) const {
    const Size size = layerInfo->layerSize;
    const uint32_t* tiles = layerInfo->tiles;
    const size_t cells = layerInfo->getCellCount();
    if (!tiles) return nullptr;
    const auto& tilesets = mapInfo->getTilesets();
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        TMXTilesetInfo* tileset = *it;
        if (!tileset) continue;
        for (float y = 0; y < size.height; ++y) {
            for (float x = 0; x < size.width; ++x) {
                // Row-major index: column 3 of row 2 in a layer 10 tiles wide is cell 23.
                const auto cell = static_cast<size_t>(x + size.width * y);
                // Fractional sizes would reach past the array.
                if (cell >= cells) continue;
                const uint32_t gid = tiles[cell];
                // The flip bits must be masked off before comparing: a flipped tile 5 is stored as
                // 0x80000005, which would otherwise exceed any ordinary first gid.
                if (gid != 0 && (gid & TileGidMask) >= tileset->firstGid) return tileset;
            }
        }
    }
    return nullptr;
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    // A layer that no tileset serves, or that has no gids, has nothing to draw with.
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) return nullptr;
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    layer->setupTiles();
    return layer;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    int index = 0;
    // The index grows only when a layer was added, so z orders and tags have no gaps. If the
    // second of three layers is hidden, the third gets index 1.
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        if (!layerInfo || !layerInfo->visible) continue;
        TMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (!layer) continue;
        addChild(layer, index, index);
        const Size& own = getContentSize();
        const Size& child = layer->getContentSize();
        // Each axis grows on its own: layers of 320 x 160 and 200 x 240 give a map of 320 x 240.
        setContentSize(Size(std::max(own.width, child.width), std::max(own.height, child.height)));
        ++index;
    }
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (size_t i = 0; i < _children.size(); ++i) {
        // Other nodes may have been added as children too; the cast yields null for them and they
        // are passed over.
        auto* layer = dynamic_cast<TMXLayer*>(_children.at(i));
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : _objectGroups)
        if (group && group->getGroupName() == groupName) return group;
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    auto found = _properties.find(propertyName);
    return found != _properties.end() ? found->second : Value();
}

// The gid is used as the key unchanged, so a caller holding a raw cell value has to clear its flip
// bits first.
Value TMXTiledMap::getPropertiesForGID(int gid) const {
    auto found = _tileProperties.find(gid);
    return found != _tileProperties.end() ? found->second : Value();
}

bool TMXTiledMap::getPropertiesForGID(int gid, Value** value) {
    auto found = _tileProperties.find(gid);
    if (found == _tileProperties.end()) return false;
    // This points into the map's own table: writes through it change the stored properties, and it
    // must not be used once the entry or this node is gone.
    if (value) *value = &found->second;
    return true;
}

std::string TMXTiledMap::getDescription() const {
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %d", getTag(),
                               static_cast<int>(_children.size()));
}

} // namespace kite
