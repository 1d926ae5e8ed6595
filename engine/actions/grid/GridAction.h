#pragma once

#include "core/Action.h"
#include "math/Geometry.h"
#include "math/Vec3.h"
#include "renderer/TiledGrid3D.h"

namespace kite {

class GridBase;
class Grid3D;
class NodeGrid;

// Deforms what a node grid draws. At start it gives the node a grid of the action's kind and
// size, or keeps the node's grid when that grid is to be reused; it never switches its grid
// off. On a node that is no node grid it only takes its time.
class GridAction : public ActionInterval {
public:
    ~GridAction() override;

    // False for a grid size below 1 column or row, not a number, or too large for 16-bit indices.
    bool initWithDuration(float duration, const Size& gridSize);

    void startWithTarget(Node* target) override;
    // Lets the node grid go: tile and vertex access after a stop reaches nothing.
    void stop() override;
    // A reverse-time wrapper around a clone.
    ActionInterval* reverse() const override;
    GridAction* clone() const override = 0;

    // A new autoreleased grid of this action's kind, null for the base.
    virtual GridBase* getGrid();

    const Size& getGridSize() const { return _gridSize; }

protected:
    // The limits of this kind's grid (GridBase::sizeFits).
    virtual bool fitsGridSize(const Size& gridSize) const;

    Size _gridSize;
    // Retained from a start to the stop, so that a kept action never reaches a dead node.
    NodeGrid* _gridNodeTarget = nullptr;
};

// A grid action over a vertex grid. Vertex access reaches only a vertex grid and vertices inside it.
class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    Vec3 getVertex(const Vec2& position) const;
    // (0, 0, 0) without a vertex grid or outside it.
    Vec3 getInitialVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);

protected:
    bool fitsGridSize(const Size& gridSize) const override;
    // The target's vertex grid, or null; the vertex columns and rows to visit, the action's grid
    // size cut to the grid's own.
    Grid3D* vertexGrid(int* columns, int* rows) const;
};

// A grid action over a tiled grid. Tile access reaches only a tiled grid and tiles inside it.
class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    Quad3 getTile(const Vec2& position) const;
    // All zeros without a tiled grid or outside it.
    Quad3 getInitialTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);
    // The tile as it was; or folded to the origin, where it draws nothing.
    void turnOnTile(const Vec2& position);
    void turnOffTile(const Vec2& position);

protected:
    bool fitsGridSize(const Size& gridSize) const override;
    // The target's tiled grid, or null; the tile columns and rows to visit.
    TiledGrid3D* tiledGrid(int* columns, int* rows) const;
};

// A grid effect of waves (or twirls, or jumps) with an amplitude and a rate that scales it.
template <class Base>
class WaveEffect : public Base {
public:
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }

protected:
    // The grid initialisation, then the count and amplitude; the rate goes back to 1.
    bool initWaves(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
        if (!Base::initWithDuration(duration, gridSize)) return false;
        _waves = waves;
        _amplitude = amplitude;
        _amplitudeRate = 1.0f;
        return true;
    }
    float scaledAmplitude() const { return _amplitude * _amplitudeRate; }

    unsigned int _waves = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

// Switches the node's grid off.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();

    void startWithTarget(Node* target) override;
    StopGrid* clone() const override { return create(); }
    StopGrid* reverse() const override { return create(); }
};

// Lets the next grid actions keep the node's active grid and its deformation.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);

    bool initWithTimes(int times);

    void startWithTarget(Node* target) override;
    ReuseGrid* clone() const override { return create(_times); }
    ReuseGrid* reverse() const override { return create(_times); }

protected:
    int _times = 0;
};

} // namespace kite
