#pragma once

#include "math/Vec3.h"
#include "renderer/GridBase.h"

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
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    ~TiledGrid3D() override;

    // pos holds the tile's whole-number indices.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getInitialTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    const GLfloat* getTexCoordinates() const { return _texCoordinates; }
    const GLfloat* getVertices() const { return _vertices; }
    const GLushort* getIndices() const { return _indices; }

protected:
    GLfloat* _texCoordinates = nullptr;
    GLfloat* _vertices = nullptr;
    GLfloat* _originalVertices = nullptr;
    GLushort* _indices = nullptr;
};

} // namespace kite
