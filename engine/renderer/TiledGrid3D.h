#pragma once

#include "math/Vec3.h"
#include "renderer/GridMesh.h"

#include <GLES2/gl2.h>

namespace kite {

// The four corners of a tile: bottom-left, bottom-right, top-left, top-right.
struct Quad3 {
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};

// A mesh of separate tiles with four vertices each; tile (x, y) is entry x x H + y.
class TiledGrid3D : public GridMesh {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    // 4 x columns x rows vertices at most GridBase::kMaxVertices.
    static bool fitsSize(const Size& gridSize);
    bool fitsGridSize(const Size& gridSize) const override { return fitsSize(gridSize); }

    // pos holds the tile's whole-number indices.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getInitialTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;
};

} // namespace kite
