// Start tags of the TMX reader, except layer data (TMXLayerData.cpp).
#include "2d/tilemaps/TMXXMLParser.h"

#include "2d/DirectorMetrics.h"
#include "2d/tilemaps/TMXAttributes.h"
#include "core/Director.h"

#include <cstdlib>
#include <sstream>

namespace kite {

using namespace tmx;

namespace {

// Scales 0..1 to 0..255 and drops the fraction, so 0.5 becomes 127.5 and then 127. The mask keeps
// the low eight bits: an input of 2.0 gives 510, stored as 254.
uint8_t opacityByte(float opacity) {
    return static_cast<uint8_t>(truncateToInt64(opacity * 255.0f) & 0xFF);
}

// One "x,y" pair of a points list; each coordinate only when its part is present.
ValueMap pointFromPair(const std::string& pair, const Vec2& offset) {
    // With offset (5, 5) the pair "10,20" becomes x 15 and y 25. An empty pair gives an empty map,
    // which startPoints still appends, so two spaces in a row leave an empty entry in the list.
    // The sums are formed in 64 bits because a large coordinate plus an offset could overflow an
    // int.
    ValueMap point;
    if (pair.empty()) return point;
    const size_t comma = pair.find(',');
    // Without a comma, find returns npos and substr takes the whole string, so "7" still sets x.
    const std::string xPart = pair.substr(0, comma);
    point["x"] = Value(clampToInt32(int64_t{std::atoi(xPart.c_str())} + truncateToInt64(offset.x)));
    if (comma != std::string::npos) {
        const std::string yPart = pair.substr(comma + 1);
        point["y"] = Value(clampToInt32(int64_t{std::atoi(yPart.c_str())} + truncateToInt64(offset.y)));
    }
    return point;
}

} // namespace

// Has to run before the groups and objects are read, since they turn tile units and top-down y
// into pixels with _mapSize and _tileSize. An unknown orientation leaves _orientation as it was.
void TMXMapInfo::startMap(const ValueMap& attributes) {
    const std::string orientation = attributeString(attributes, "orientation");
    if (orientation == "orthogonal")
        _orientation = OrientationOrthogonal;
    else if (orientation == "isometric")
        _orientation = OrientationIsometric;
    else if (orientation == "hexagonal")
        _orientation = OrientationHexagonal;
    _mapSize = Size(attributeFloat(attributes, "width"), attributeFloat(attributes, "height"));
    _tileSize = Size(attributeFloat(attributes, "tilewidth"), attributeFloat(attributes, "tileheight"));
    _parentElement = ParentMap;
}

// Handles both forms of the tag. With a source, the named file is parsed on the spot and its own
// tileset tag comes back here without one; that inner call creates the tileset.
void TMXMapInfo::startTileset(const ValueMap& attributes) {
    const std::string source = attributeString(attributes, "source");
    if (!source.empty()) {
        // A tileset file naming another one is not followed: no chains, no cycles.
        if (_externalTilesetDepth > 0) return;
        const std::string path = resolveTilesetPath(source);
        // The first gid stands on the referring tag, not in the external file, so it is stored
        // before the nested parse reads it. Negative numbers become 0.
        const int firstGid = attributeInt(attributes, "firstgid");
        _externalFirstGid = firstGid < 0 ? 0 : firstGid;
        _useFirstGidAttribute = false;
        ++_externalTilesetDepth;
        parseXMLFile(path);
        --_externalTilesetDepth;
        return;
    }

    auto* tileset = new TMXTilesetInfo();
    tileset->name = attributeString(attributes, "name");
    if (_useFirstGidAttribute) {
        const int firstGid = attributeInt(attributes, "firstgid");
        tileset->firstGid = static_cast<uint32_t>(firstGid < 0 ? 0 : firstGid);
    } else {
        tileset->firstGid = static_cast<uint32_t>(_externalFirstGid);
        // The stored number serves one tileset; a further one on this path gets 0 until another
        // source reference sets it.
        _externalFirstGid = 0;
    }
    tileset->spacing = attributeInt(attributes, "spacing");
    tileset->margin = attributeInt(attributes, "margin");
    tileset->tileSize =
        Size(attributeFloat(attributes, "tilewidth"), attributeFloat(attributes, "tileheight"));
    _tilesets.pushBack(tileset);
    // The list holds its own reference, so the one from new is given up; layers and object groups
    // below follow the same pattern.
    tileset->release();
}

// The parent decides the meaning: inside a layer the tag is one cell's gid, elsewhere it names a
// tile of the latest tileset whose properties follow.
void TMXMapInfo::startTile(const ValueMap& attributes) {
    if (_parentElement == ParentLayer) {
        // A cell of plain layer data; outside such data there is no array to fill.
        if (!_dataHasLayer || !(_currentDataAttribs & LayerDataPlain)) return;
        TMXLayerInfo* layer = _layers.back();
        const uint32_t gid = static_cast<uint32_t>(attributeInt(attributes, "gid"));
        // Cells fill in document order through _nextTileIndex. Tags beyond the layer's cell count
        // are dropped, which keeps the write inside the array.
        if (layer->tiles && _nextTileIndex >= 0 &&
            static_cast<uint32_t>(_nextTileIndex) < layer->getCellCount()) {
            layer->tiles[_nextTileIndex] = gid;
            ++_nextTileIndex;
        }
        return;
    }

    if (_tilesets.empty()) {
        // No tileset to number the tile: its properties go nowhere.
        _parentElement = ParentNone;
        return;
    }
    // Local ids count from the tileset's first gid: firstGid 101 and id 4 give 105. The 64-bit sum
    // cannot overflow, and the casts keep its low 32 bits.
    const int64_t gid = int64_t{_tilesets.back()->firstGid} + attributeInt(attributes, "id");
    _parentGID = static_cast<int32_t>(static_cast<uint32_t>(gid));
    // The entry must exist before the property tags arrive, because startProperty only looks it
    // up. A repeated tile starts again with an empty map.
    _tileProperties[_parentGID] = Value(ValueMap());
    _parentElement = ParentTile;
}

void TMXMapInfo::startLayer(const ValueMap& attributes) {
    auto* layer = new TMXLayerInfo();
    layer->name = attributeString(attributes, "name");
    layer->layerSize = Size(attributeFloat(attributes, "width"), attributeFloat(attributes, "height"));
    layer->visible = hasAttribute(attributes, "visible") ? attributeBool(attributes, "visible") : true;
    layer->opacity =
        hasAttribute(attributes, "opacity") ? opacityByte(attributeFloat(attributes, "opacity")) : 255;
    // Counted in tiles; TMXLayer::calculateLayerOffset turns it into pixels.
    layer->offset = Vec2(attributeFloat(attributes, "x"), attributeFloat(attributes, "y"));
    _layers.pushBack(layer);
    layer->release();
    _parentElement = ParentLayer;
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes) {
    auto* group = new TMXObjectGroup();
    group->setGroupName(attributeString(attributes, "name"));
    // Stored in pixels, unlike a layer's offset: x="2" with tiles 32 wide gives 64.
    group->setPositionOffset(Vec2(attributeFloat(attributes, "x") * _tileSize.width,
                                  attributeFloat(attributes, "y") * _tileSize.height));
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = ParentObjectGroup;
}

void TMXMapInfo::startImage(const ValueMap& attributes) {
    if (_tilesets.empty()) return;
    _tilesets.back()->imageSource = resolveImagePath(attributeString(attributes, "source"));
}

void TMXMapInfo::startObject(const ValueMap& attributes) {
    // Set before the early return, so that properties of an object without a group are not filed
    // under the previous parent.
    _parentElement = ParentObject;
    if (_objectGroups.empty()) return; // no group to hold it: its properties go nowhere either
    TMXObjectGroup* group = _objectGroups.back();

    ValueMap object;
    // Copied as they stand, empty when absent. Width and height are overwritten with scaled
    // numbers below.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object[key] = attribute(attributes, key);

    const float x = static_cast<float>(attributeInt(attributes, "x"));
    const float y = static_cast<float>(attributeInt(attributes, "y"));
    const float width = static_cast<float>(attributeInt(attributes, "width"));
    const float height = static_cast<float>(attributeInt(attributes, "height"));
    const Vec2& offset = group->getPositionOffset();
    const float scale = contentScaleFactor();
    // The document measures y from the map's top to the object's top edge; stored is the
    // distance from the map's bottom to the object's bottom edge.
    const float bottom = _mapSize.height * _tileSize.height - y - offset.y - height;
    object["x"] = Value((x + offset.x) / scale);
    // For a map 10 tiles of 32 high, y 50, height 20 and no offset, bottom is 320 - 50 - 20 = 250,
    // or 125 at scale 2.
    object["y"] = Value(bottom / scale);
    object["width"] = Value(width / scale);
    object["height"] = Value(height / scale);
    group->getObjects().push_back(Value(std::move(object)));
}

// Files the property under whichever element _parentElement names. On a duplicate name emplace
// keeps the first value, while objects and tiles take the last; an object property called "x"
// therefore replaces the stored position.
void TMXMapInfo::startProperty(const ValueMap& attributes) {
    const std::string name = attributeString(attributes, "name");
    Value value(attributeString(attributes, "value"));
    switch (_parentElement) {
    case ParentMap:
        _properties.emplace(name, std::move(value));
        break;
    case ParentLayer:
        if (!_layers.empty()) _layers.back()->properties.emplace(name, std::move(value));
        break;
    case ParentObjectGroup:
        if (!_objectGroups.empty()) _objectGroups.back()->getProperties().emplace(name, std::move(value));
        break;
    case ParentObject:
        if (ValueMap* object = lastObject()) (*object)[name] = std::move(value);
        break;
    case ParentTile: {
        auto tile = _tileProperties.find(_parentGID);
        if (tile != _tileProperties.end() && tile->second.getType() == Value::Type::MAP)
            tile->second.asValueMap()[name] = std::move(value);
        break;
    }
    default:
        break;
    }
}

// Points get the group offset but, unlike the object's own position, neither the y reversal nor
// the division by the content scale.
void TMXMapInfo::startPoints(const ValueMap& attributes, const char* key) {
    ValueMap* object = lastObject();
    if (!object) return;
    const std::string points = attributeString(attributes, "points");
    if (points.empty()) return;
    // A non-null lastObject already proves that a group exists.
    const Vec2& offset = _objectGroups.back()->getPositionOffset();
    ValueVector list;
    list.reserve(10);
    std::istringstream pairs(points);
    std::string pair;
    while (std::getline(pairs, pair, ' ')) list.push_back(Value(pointFromPair(pair, offset)));
    (*object)[key] = Value(std::move(list));
}

// The pointer leads into the group's vector and holds only until another object is added there.
ValueMap* TMXMapInfo::lastObject() {
    if (_objectGroups.empty()) return nullptr;
    ValueVector& objects = _objectGroups.back()->getObjects();
    if (objects.empty() || objects.back().getType() != Value::Type::MAP) return nullptr;
    return &objects.back().asValueMap();
}

} // namespace kite
