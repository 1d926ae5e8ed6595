#pragma once

#include "renderer/GridBase.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace kite {

// The arrays of a grid drawn as a mesh, and the creators both meshes share; the arrays are
// allocated with malloc by calculateVertexPoints and freed here.
class GridMesh : public GridBase {
public:
    ~GridMesh() override;

    const GLfloat* getTexCoordinates() const { return _texCoordinates; }
    const GLfloat* getVertices() const { return _vertices; }
    const GLushort* getIndices() const { return _indices; }
    // The positions effects start from, and the drawn ones for effects that write in bulk;
    // laid out as the mesh's own accessors index them.
    const GLfloat* getOriginalVertices() const { return _originalVertices; }
    GLfloat* getMutableVertices() { return _vertices; }
    // The whole columns and rows the arrays were built for (zero without arrays): what indexes
    // them, whatever setGridSize stored since.
    const Size& getMeshSize() const { return _meshSize; }

protected:
    // Null when the grid cannot be set up for the window.
    template <class Grid>
    static Grid* createGrid(const Size& gridSize) {
        auto* grid = new Grid();
        if (!grid->initWithSize(gridSize)) {
            delete grid;
            return nullptr;
        }
        grid->autorelease();
        return grid;
    }
    template <class Grid>
    static Grid* createGrid(const Size& gridSize, Texture2D* texture, bool flipped) {
        auto* grid = new Grid();
        if (!grid->initWithSize(gridSize, texture, flipped)) {
            delete grid;
            return nullptr;
        }
        grid->autorelease();
        return grid;
    }

    // Replaces the arrays with room for the vertices (x, y, z and u, v each) and the indices,
    // for the current grid size; false (no arrays) when that size does not fit.
    bool allocateArrays(size_t vertexCount, size_t indexCount);
    void freeArrays();

    Size _meshSize;

    GLfloat* _texCoordinates = nullptr;
    GLfloat* _vertices = nullptr;
    GLfloat* _originalVertices = nullptr;
    GLushort* _indices = nullptr;
};

} // namespace kite
