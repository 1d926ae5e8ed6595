#pragma once

#include "2d/tilemaps/TMXObjectGroup.h"
#include "base/Ref.h"
#include "base/SAXParser.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>

namespace kite {

// Global tile id (gid) of a layer cell: the tile id in the low 29 bits (0 is an empty cell),
// three flip flags above it.
constexpr uint32_t TileFlipHorizontal = 0x80000000u;
constexpr uint32_t TileFlipVertical = 0x40000000u;
constexpr uint32_t TileFlipDiagonal = 0x20000000u;
constexpr uint32_t TileFlagsMask = TileFlipHorizontal | TileFlipVertical | TileFlipDiagonal;
constexpr uint32_t TileGidMask = ~TileFlagsMask;

// Map orientations, as stored in TMXMapInfo::getOrientation.
enum : int32_t {
    OrientationOrthogonal = 0,
    OrientationHexagonal = 1,
    OrientationIsometric = 2,
};

// Bits of TMXMapInfo::getLayerAttribs: how the layer data of the document was given.
enum : int32_t {
    LayerDataPlain = 1 << 0,
    LayerDataBase64 = 1 << 1,
    LayerDataGzip = 1 << 2,
    LayerDataZlib = 1 << 3,
};

// Which element a "property" element belongs to (TMXMapInfo::getParentElement).
enum : int32_t {
    ParentNone = 0,
    ParentMap = 1,
    ParentLayer = 2,
    ParentObjectGroup = 3,
    ParentObject = 4,
    ParentTile = 5,
};

// One tileset: the image that holds tile pictures and how they are laid out in it.
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;
    ~TMXTilesetInfo() override = default;

    std::string name;
    uint32_t firstGid = 0;
    // Pixels.
    Size tileSize;
    int32_t spacing = 0;
    int32_t margin = 0;
    // Path as the reader built it from the document's place (not resolved further).
    std::string imageSource;
    // Pixels; zero from the reader, set from the texture by whoever loads it.
    Size imageSize;

    // Tiles per image row; 0 for an invalid tileset (image narrower than one tile, or a tile
    // size that gives no positive step).
    uint32_t getTilesPerRow() const;
    // The tile's rectangle in image pixels, origin at the image's top-left corner; flip bits are
    // ignored. Rect::ZERO for an invalid tileset.
    Rect getRectForGID(uint32_t gid) const;
};

// One tile layer and its decoded gids.
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    ~TMXLayerInfo() override;

    ValueMap& getProperties() { return properties; }
    const ValueMap& getProperties() const { return properties; }
    void setProperties(const ValueMap& value) { properties = value; }

    // Number of cells: width × height of layerSize, 0 when either is not a positive count.
    uint32_t getCellCount() const;

    ValueMap properties;
    std::string name;
    // Tiles.
    Size layerSize;
    // Null, or exactly getCellCount() gids, row by row from the top row, left to right. The
    // reader never leaves a short array: a layer whose data is missing, undecodable or of the
    // wrong size keeps null. Allocated with malloc/calloc: whoever takes it over (clearing
    // ownsTiles) frees it with free().
    uint32_t* tiles = nullptr;
    bool visible = true;
    uint8_t opacity = 255;
    // While true the layer info frees tiles when destroyed.
    bool ownsTiles = true;
    // Tiles.
    Vec2 offset;
};

// A TMX map description read from a file or a string. TMX files are outside input: elements
// whose owner does not exist (a cell tile outside layer data, a tileset tile before any tileset,
// an object outside any group, a polygon without an object, a property without a target) are
// ignored; an external tileset file is read, but one it references in turn is not followed.
class TMXMapInfo : public Ref, public SAXDelegator {
public:
    // Autoreleased; null when the file is missing, empty or not a readable document.
    static TMXMapInfo* create(const std::string& tmxFile);
    // Autoreleased; null for an empty string. Relative image and tileset paths are taken from
    // resourcePath.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo();
    ~TMXMapInfo() override;

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // False for an empty string; otherwise the SAX parser's result.
    bool parseXMLString(const std::string& xmlString);
    // Parses the file found through FileUtils; false when it is missing or empty.
    bool parseXMLFile(const std::string& xmlFilename);

    // SAXDelegator.
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    // OrientationOrthogonal until the "map" element says otherwise.
    int32_t getOrientation() const { return _orientation; }
    void setOrientation(int32_t orientation) { _orientation = orientation; }
    // Tiles.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    // Pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }

    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }

    int32_t getParentElement() const { return _parentElement; }
    void setParentElement(int32_t element) { _parentElement = element; }
    int32_t getParentGID() const { return _parentGID; }
    void setParentGID(int32_t gid) { _parentGID = gid; }
    // An OR of the LayerData bits of every "data" element read so far.
    int32_t getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int32_t attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }

    // The map's own properties.
    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // gid → value holding the tile's ValueMap of properties.
    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }

    // Full path of the TMX file; empty for a map read from a string.
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }

private:
    void prepare(const std::string& tmxFileName, const std::string& resourcePath);
    // Directory of the TMX file (with its "/"), or the resource path, for relative sources.
    std::string resolveImagePath(const std::string& source) const;
    std::string resolveTilesetPath(const std::string& source) const;

    void startMap(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startImage(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPoints(const ValueMap& attributes, const char* key);
    void endData();
    // Sets the last layer's gids from decoded bytes, or refuses them (with a log line) when
    // they are not exactly one gid per cell. Takes ownership of bytes.
    void takeLayerData(unsigned char* bytes, size_t length);
    // The last object of the last group, or null.
    ValueMap* lastObject();

    int32_t _orientation = OrientationOrthogonal;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int32_t _parentElement = ParentNone;
    int32_t _parentGID = 0;
    int32_t _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    int32_t _nextTileIndex = 0;
    std::string _TMXFileName;
    std::string _resourcePath;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int32_t _externalFirstGid = -1;
    bool _useFirstGidAttribute = true;

    // LayerData bits of the "data" element being read (its own, not the accumulated ones).
    int32_t _currentDataAttribs = 0;
    // True while a "data" element that has a layer to fill is open.
    bool _dataHasLayer = false;
    // The last layer told that its data encoding is not read; each layer is told once.
    const TMXLayerInfo* _layerToldOfEncoding = nullptr;
    // Nesting depth of external tileset files being read.
    int _externalTilesetDepth = 0;
};

} // namespace kite
