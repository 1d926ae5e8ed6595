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
}

void GridMesh::allocateArrays(size_t vertexCount, size_t indexCount) {
    freeArrays();
    _vertices = static_cast<GLfloat*>(std::malloc(vertexCount * 3 * sizeof(GLfloat)));
    _originalVertices = static_cast<GLfloat*>(std::malloc(vertexCount * 3 * sizeof(GLfloat)));
    _texCoordinates = static_cast<GLfloat*>(std::malloc(vertexCount * 2 * sizeof(GLfloat)));
    _indices = static_cast<GLushort*>(std::malloc(indexCount * sizeof(GLushort)));
}

} // namespace kite
