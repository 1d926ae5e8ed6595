#pragma once

#include "2d/sprites/SpriteBatchNode.h"
#include "base/Value.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kite {

class Sprite;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;
struct ccCArray;

// One layer of a TMX map: a sprite batch node over the tileset texture holding one quad per
// non-empty cell. Tiles are not nodes: one reusable sprite is set up for each tile in turn and its
// quad is copied into the atlas. getTileAt gives a tile a sprite of its own, which takes over the
// tile's quad and becomes a child (tagged with its cell index).
//
// Tile coordinates count columns from the left and rows from the top. Coordinates outside the
// layer are refused: reads give 0 or null, writes do nothing.
class TMXLayer : public SpriteBatchNode {
public:
    // Autoreleased; null when initWithTilesetInfo fails.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer();
    ~TMXLayer() override;

    // Copies the layer info's tile array (the info keeps its own). False without a tileset, a tile
    // array or a loadable tileset image.
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Fills the atlas from the tile array; called once after creation.
    void setupTiles();
    // Frees the tile array and the atlas index table; only drawing stays valid afterwards.
    void releaseMap();

    // The tile's own sprite, made on first request; null for an empty cell.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    // The cell's gid without flag bits; *flags (when given) receives the flag bits.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Bottom-left corner of the tile in the layer, points.
    Vec2 getPositionAt(const Vec2& tileCoordinate);
    // A copy, or an empty value.
    Value getProperty(const std::string& propertyName) const;

    // "<TMXLayer | tag = %d, size = %d,%d>" with the map tile size.
    std::string getDescription() const override;
    // Does nothing: tiles become children only through getTileAt.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    // Empties the child's cell, then removes it.
    void removeChild(Node* child, bool cleanup = true) override;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& layerName) { _layerName = layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    // Row by row from the top; owned by the layer.
    uint32_t* getTiles() const { return _tiles; }
    // Number of gids in getTiles(): the cells of the size the array was made for (0 without one).
    // setLayerSize does not change it.
    size_t getTileCount() const { return _tiles ? _tileCount : 0; }
    // Takes ownership of a malloc'd array of width x height gids of the current layer size;
    // frees the old one.
    void setTiles(uint32_t* tiles);
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    // Retains the new tileset, releases the old one.
    void setTileSet(TMXTilesetInfo* info);
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    uint8_t getLayerOpacity() const { return _layerOpacity; }
    bool isAutomaticVertexZ() const { return _automaticVertexZ; }
    int getFixedVertexZ() const { return _fixedVertexZ; }
    // Number of quads, one per cell in the index table; 0 after releaseMap.
    ssize_t getAtlasIndexCount() const;

protected:
    // Layer offset in pixels from an offset in tiles.
    Vec2 calculateLayerOffset(const Vec2& offset) const;
    Vec2 getPositionForOrthoAt(const Vec2& tileCoordinate) const;
    Vec2 getPositionForIsoAt(const Vec2& tileCoordinate) const;
    Vec2 getPositionForHexAt(const Vec2& tileCoordinate) const;
    int getVertexZForPos(const Vec2& tileCoordinate) const;
    // Reads "cc_vertexz" and "cc_alpha_func".
    void parseInternalProperties();

    // True when the coordinate is a cell of the layer whose index lies in the tile array.
    bool isValidTileCoordinate(const Vec2& tileCoordinate) const;
    // Integer part of x + y * width.
    ssize_t getCellIndex(const Vec2& tileCoordinate) const;
    // The tileset rectangle of the gid in points at the given content scale.
    Rect tileRectInPoints(uint32_t gid, float contentScale) const;

    Sprite* appendTile(uint32_t gid, const Vec2& tileCoordinate);
    Sprite* insertTile(uint32_t gid, const Vec2& tileCoordinate);
    Sprite* updateTile(uint32_t gid, const Vec2& tileCoordinate);
    void prepareTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);
    Sprite* reusableTileFor(const Rect& rect);

    // Atlas index of the cell's quad, or -1 when the cell has none.
    ssize_t atlasIndexForExistingCell(ssize_t cell) const;
    // Where a quad for the cell would be inserted to keep the table in cell order.
    ssize_t atlasIndexForNewCell(ssize_t cell) const;

    std::string _layerName;
    uint8_t _layerOpacity = 255;
    int _fixedVertexZ = 0;
    bool _automaticVertexZ = false;
    Sprite* _reusableTileSprite = nullptr;
    ccCArray* _atlasIndexTable = nullptr;
    float _cachedContentScale = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;
    size_t _tileCount = 0;
    TMXTilesetInfo* _tileSet = nullptr;
    int _layerOrientation = 0;
    ValueMap _properties;
};

} // namespace kite
