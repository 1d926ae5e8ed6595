/*
 * Owns the heap arrays of a grid mesh and keeps them consistent: either all four exist and
 * _meshSize is set, or all are null and _meshSize is zero.
 */
#include "renderer/GridMesh.h"

#include <cstdlib>

namespace kite {

GridMesh::~GridMesh() {
    freeArrays();
}

void GridMesh::freeArrays() {
    std::free(_texCoordinates);
    std::free(_vertices);
    std::free(_originalVertices);
    std::free(_indices);
    _texCoordinates = _vertices = _originalVertices = nullptr;
    _indices = nullptr;
    _meshSize = Size::ZERO;
}

// The old arrays go first, so a failure leaves none. The size is checked again because setGridSize
// stores it unchecked. The new arrays are uninitialised: 12 vertices get 36 position floats and 24
// texture floats.
bool GridMesh::allocateArrays(size_t vertexCount, size_t indexCount) {
    freeArrays();
    if (!fitsGridSize(_gridSize)) return false;
    _vertices = static_cast<GLfloat*>(std::malloc(vertexCount * 3 * sizeof(GLfloat)));
    _originalVertices = static_cast<GLfloat*>(std::malloc(vertexCount * 3 * sizeof(GLfloat)));
    _texCoordinates = static_cast<GLfloat*>(std::malloc(vertexCount * 2 * sizeof(GLfloat)));
    _indices = static_cast<GLushort*>(std::malloc(indexCount * sizeof(GLushort)));
    if (!_vertices || !_originalVertices || !_texCoordinates || !_indices) {
        freeArrays();
        return false;
    }
    // Whole columns and rows, as the arrays are laid out.
    _meshSize = Size(static_cast<float>(static_cast<size_t>(_gridSize.width)),
                     static_cast<float>(static_cast<size_t>(_gridSize.height)));
    return true;
}

} // namespace kite
