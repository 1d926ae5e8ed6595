#pragma once

#include "math/Vec3.h"
#include "renderer/GridBase.h"

#include <GLES2/gl2.h>

namespace kite {

// A mesh whose neighbouring cells share vertices: (W + 1) x (H + 1) points, point (i, j) at
// entry i x (H + 1) + j.
class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    ~Grid3D() override;

    // pos holds the point's whole-number indices.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getInitialVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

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
