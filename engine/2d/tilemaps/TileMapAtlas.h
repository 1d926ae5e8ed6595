#pragma once

#include "2d/nodes/AtlasNode.h"
#include "base/Value.h"
#include "math/Vec2.h"

#include <string>
#include <sys/types.h>

namespace kite {

struct TGAImageInfo;

// A simple tile map laid out by a TGA image: each pixel is a cell whose red byte is the index of
// the tile picture drawn there (0: empty). One quad per non-empty cell, in column order. Cells
// outside the image are refused: reads give black, writes do nothing.
class TileMapAtlas : public AtlasNode {
public:
    // Autoreleased; null when the map image or the tile image cannot be loaded.
    static TileMapAtlas* create(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                                int tileHeight);

    TileMapAtlas();
    ~TileMapAtlas() override;

    // False when the map is missing, undecodable or not 24-bit RGB, or the tile image fails.
    bool initWithTileFile(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                          int tileHeight);

    // The cell's red, green and blue bytes; black outside the image or after releaseMap.
    Color3B getTileAt(const Vec2& position) const;
    // Changes the picture of a non-empty cell; empty cells and cells outside the image are left.
    // The quad is the one keyed by the position's decimal text ("1,0"); a position between cells
    // ("1.5,0") names none and changes nothing, with a log line.
    void setTile(const Color3B& tile, const Vec2& position);
    // Frees the map image; the quads stay.
    void releaseMap();

    // Rewrites every quad from the map image.
    void updateAtlasValues() override;

    TGAImageInfo* getTGAInfo() const { return _TGAInfo; }
    // Takes ownership; the old image is freed.
    void setTGAInfo(TGAImageInfo* info);
    ssize_t getNonEmptyTileCount() const { return _nonEmptyTileCount; }
    // "x,y" -> atlas index of the cell's quad.
    const ValueMap& getPositionToAtlasIndex() const { return _positionToAtlasIndex; }

protected:
    void loadTGAfile(const std::string& file);
    void calculateItemsToRender();
    void updateAtlasValueAt(const Vec2& position, const Color3B& value, ssize_t index);
    // Pixel index of the cell, or -1 outside the image.
    ssize_t cellIndex(const Vec2& position) const;

    ValueMap _positionToAtlasIndex;
    int _nonEmptyTileCount = 0;
    TGAImageInfo* _TGAInfo = nullptr;
};

} // namespace kite
