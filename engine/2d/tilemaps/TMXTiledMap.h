#pragma once

#include "2d/tilemaps/TMXObjectGroup.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "core/Node.h"
#include "math/Geometry.h"

#include <string>

namespace kite {

class TMXLayer;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

// The node of a whole TMX map: one TMXLayer child per visible layer (z order and tag = its
// index among the visible layers), plus the map's object groups and property tables. A visible
// layer that no tileset serves, or that has no tile array, gets no child and no index.
class TMXTiledMap : public Node {
public:
    // Autoreleased; null when the map cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXTiledMap();
    ~TMXTiledMap() override;

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // The first TMXLayer child of that name; null when none.
    TMXLayer* getLayer(const std::string& layerName) const;
    // The first object group of that name; null when none.
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    // A copy, or an empty value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the value (holding a map) stored for the gid, or an empty value.
    Value getPropertiesForGID(int gid) const;
    // Points *value at the stored value; false (and *value untouched) when the gid has none.
    bool getPropertiesForGID(int gid, Value** value);

    // "<TMXTiledMap | Tag = %d, Layers = %d" with the number of children.
    std::string getDescription() const override;

    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int mapOrientation) { _mapOrientation = mapOrientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }

protected:
    void buildWithMapInfo(TMXMapInfo* mapInfo);
    // The last tileset, in document order, that a tile of the layer reaches; null when none.
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) const;
    TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

} // namespace kite
