#pragma once

#include "math/Vec3.h"
#include "renderer/GridMesh.h"

#include <GLES2/gl2.h>

namespace kite {

// A mesh whose neighbouring cells share vertices: (W + 1) x (H + 1) points, point (i, j) at
// entry i x (H + 1) + j.
class Grid3D : public GridMesh {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    // (columns + 1) x (rows + 1) vertices at most GridBase::kMaxVertices.
    static bool fitsSize(const Size& gridSize);
    bool fitsGridSize(const Size& gridSize) const override { return fitsSize(gridSize); }

    // pos holds the point's whole-number indices.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getInitialVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;
};

} // namespace kite
