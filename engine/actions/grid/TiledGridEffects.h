#pragma once

#include "actions/grid/GridAction.h"

#include <cstdint>
#include <vector>

namespace kite {

// Jitters every tile's corners by random whole offsets within ±range; range 0 keeps them still.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);
    ShakyTiles3D* clone() const override;
    void update(float t) override;

protected:
    int _range = 0;
    bool _shakeZ = false;
};

// Shakes the tiles once, on the first update, and keeps them so.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);
    ShatteredTiles3D* clone() const override;
    void update(float t) override;

protected:
    int _range = 0;
    bool _once = false;
    bool _shatterZ = false;
};

// The seed that leaves the generator as it is.
inline constexpr uint32_t kNoSeed = 0xFFFFFFFFu;

// Slides every tile to a shuffled place.
class ShuffleTiles : public TiledGrid3DAction {
public:
    struct Tile {
        Vec2 position;      // the current displacement, in tiles
        Vec2 startPosition; // the tile's own column and row
        Size delta;         // the displacement to its shuffled place
    };

    static ShuffleTiles* create(float duration, const Size& gridSize, uint32_t seed);
    bool initWithDuration(float duration, const Size& gridSize, uint32_t seed);
    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    Size getDelta(const Size& position) const;
    void placeTile(const Vec2& position, const Tile& tile);

protected:
    uint32_t _seed = 0;
    std::vector<uint32_t> _tilesOrder;
    std::vector<Tile> _tiles;
};

// Shrinks tiles away along a front from the bottom left to the top right.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    FadeOutTRTiles* clone() const override;
    void update(float t) override;

    virtual float testFunc(const Size& position, float time);
    virtual void transformTile(const Vec2& position, float distance);
};

// The front from the top right to the bottom left.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    FadeOutBLTiles* clone() const override;
    float testFunc(const Size& position, float time) override;
};

// Tiles shrink vertically, the front moving up.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    FadeOutUpTiles* clone() const override;
    float testFunc(const Size& position, float time) override;
    void transformTile(const Vec2& position, float distance) override;
};

// The front moving down.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    FadeOutDownTiles* clone() const override;
    float testFunc(const Size& position, float time) override;
};

// Switches tiles off in a shuffled order, a share t of them at time t.
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, uint32_t seed);
    bool initWithDuration(float duration, const Size& gridSize, uint32_t seed);
    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The grid a tile's place depends on: its own rows and the columns and rows visited.
    struct OffsetsLayout {
        float gridHeight = 0;
        int columns = 0;
        int rows = 0;
        bool operator==(const OffsetsLayout&) const = default;
    };
    static constexpr uint32_t kOutside = UINT32_MAX;
    void placeTiles(const OffsetsLayout& layout);

    uint32_t _seed = 0;
    std::vector<uint32_t> _tilesOrder;
    // The first float of each tile of the order in the grid's arrays, or kOutside.
    std::vector<uint32_t> _tileOffsets;
    OffsetsLayout _offsetsLayout;
};

// Moves whole tiles in depth along diagonal waves.
class WavesTiles3D : public WaveEffect<TiledGrid3DAction> {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    WavesTiles3D* clone() const override;
    void update(float t) override;
};

// Neighbouring tiles jump in depth in opposite phase.
class JumpTiles3D : public WaveEffect<TiledGrid3DAction> {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int jumps, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int jumps, float amplitude);
    JumpTiles3D* clone() const override;
    void update(float t) override;
};

// Slides alternate rows off the window, even rows left, odd rows right.
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    bool initWithDuration(float duration, unsigned int rows);
    SplitRows* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    unsigned int _rows = 0;
    Size _winSize; // pixels
};

// Slides alternate columns off the window, even columns down, odd columns up.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int columns);
    bool initWithDuration(float duration, unsigned int columns);
    SplitCols* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    unsigned int _columns = 0;
    Size _winSize; // pixels
};

} // namespace kite
