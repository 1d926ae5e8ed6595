/*
 * Keeps a textured mesh of grid points that effects can bend, with neighbouring cells sharing
 * their corner points. calculateVertexPoints builds positions, texture coordinates and indices
 * from _gridSize; the accessors, blit and reuse then work on those arrays through _meshSize. A
 * second copy of the positions keeps the starting shape that effects measure from.
 */
#include "renderer/Grid3D.h"

#include "renderer/GridMeshDraw.h"
#include "renderer/Texture2D.h"

#include <cstring>

namespace kite {

Grid3D* Grid3D::create(const Size& gridSize) {
    return createGrid<Grid3D>(gridSize);
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return createGrid<Grid3D>(gridSize, texture, flipped);
}

bool Grid3D::fitsSize(const Size& gridSize) {
    // Counts points, not cells, because the indices are GLushort and address points: 10 by 10
    // cells need 11 * 11 = 121.
    return sizeFits(gridSize, [](size_t columns, size_t rows) { return (columns + 1) * (rows + 1); });
}

namespace {

// Points run up each column in turn, as in calculateVertexPoints. With 4 by 3 cells, point (2, 1)
// is 2 * 4 + 1 = 9, so its position starts at float 27. Nothing is range-checked: x must be a
// whole number from 0 to width and y from 0 to height.
size_t pointIndex(const Vec2& pos, const Size& gridSize) {
    return static_cast<size_t>(pos.x * (gridSize.height + 1) + pos.y);
}

} // namespace

Vec3 Grid3D::getVertex(const Vec2& pos) const {
    const GLfloat* v = _vertices + pointIndex(pos, _meshSize) * 3;
    return Vec3(v[0], v[1], v[2]);
}

Vec3 Grid3D::getInitialVertex(const Vec2& pos) const {
    const GLfloat* v = _originalVertices + pointIndex(pos, _meshSize) * 3;
    return Vec3(v[0], v[1], v[2]);
}

void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex) {
    GLfloat* v = _vertices + pointIndex(pos, _meshSize) * 3;
    v[0] = vertex.x;
    v[1] = vertex.y;
    v[2] = vertex.z;
}

void Grid3D::blit() {
    const auto cells = static_cast<size_t>(_meshSize.width * _meshSize.height);
    drawGridMesh(_shaderProgram, _vertices, _texCoordinates, _indices, cells * 6);
}

// Makes the bent shape the new starting shape, once for each count left in _reuseGrid.
void Grid3D::reuse() {
    if (_reuseGrid <= 0 || !_vertices) return;
    const auto points = static_cast<size_t>((_meshSize.width + 1) * (_meshSize.height + 1));
    std::memcpy(_originalVertices, _vertices, points * 3 * sizeof(GLfloat));
    --_reuseGrid;
}

void Grid3D::calculateVertexPoints() {
    // A size that does not fit (set by setGridSize) leaves no mesh to draw.
    if (!acceptsGridSize(_gridSize)) {
        freeArrays();
        return;
    }
    // Without a texture the divisor is 1, which keeps the division below valid.
    const float width = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    const float height = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    const float contentHeight = _texture ? _texture->getContentSizeInPixels().height : 0.0f;

    const auto columns = static_cast<int>(_gridSize.width);
    const auto rows = static_cast<int>(_gridSize.height);
    const auto points = static_cast<size_t>((columns + 1) * (rows + 1));
    const auto cells = static_cast<size_t>(columns * rows);
    if (!allocateArrays(points, cells * 6)) return;

    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const float x1 = static_cast<float>(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = static_cast<float>(y) * _step.y;
            const float y2 = y1 + _step.y;

            // Corners in order around the cell. With 3 rows, cell (1, 2) gets a = 6, b = 10, c =
            // 11 and d = 7; the two triangles share the edge from b to d.
            const auto a = static_cast<GLushort>(x * (rows + 1) + y);
            const auto b = static_cast<GLushort>((x + 1) * (rows + 1) + y);
            const auto c = static_cast<GLushort>((x + 1) * (rows + 1) + (y + 1));
            const auto d = static_cast<GLushort>(x * (rows + 1) + (y + 1));

            // Cells are stored row by row, unlike the points: with 3 columns, cell (1, 2) starts
            // at index 6 * 7 = 42.
            GLushort* idx = _indices + 6 * (x + y * columns);
            const GLushort cell[6] = {a, b, d, b, c, d};
            std::memcpy(idx, cell, sizeof(cell));

            const GLushort corner[4] = {a, b, c, d};
            const float px[4] = {x1, x2, x2, x1};
            const float py[4] = {y1, y1, y2, y2};
            for (int i = 0; i < 4; ++i) {
                GLfloat* vertex = _vertices + corner[i] * 3;
                vertex[0] = px[i];
                vertex[1] = py[i];
                vertex[2] = 0;
                GLfloat* tex = _texCoordinates + corner[i] * 2;
                tex[0] = px[i] / width;
                // Flipping mirrors within the content, not the whole texture: with content 300
                // high in a texture of 512, y = 0 maps to 300 / 512 and y = 300 to 0.
                tex[1] = (_isTextureFlipped ? contentHeight - py[i] : py[i]) / height;
            }
        }
    }

    std::memcpy(_originalVertices, _vertices, points * 3 * sizeof(GLfloat));
}

} // namespace kite
