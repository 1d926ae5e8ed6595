/*
 * Keeps a grid mesh in which neighbouring tiles share no vertices, so one tile can move without
 * pulling on the next. calculateVertexPoints lays out the arrays, setTile changes the current
 * positions that blit draws, and getInitialTile reads a copy taken at layout, which reuse later
 * replaces with the current positions. The tile accessors index the arrays directly, so they need
 * a laid-out mesh and a position inside the grid.
 */
#include "renderer/TiledGrid3D.h"

#include "renderer/GridMeshDraw.h"
#include "renderer/Texture2D.h"

#include <cstring>

namespace kite {

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) {
    return createGrid<TiledGrid3D>(gridSize);
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return createGrid<TiledGrid3D>(gridSize, texture, flipped);
}

bool TiledGrid3D::fitsSize(const Size& gridSize) {
    return sizeFits(gridSize, [](size_t columns, size_t rows) { return 4 * columns * rows; });
}

namespace {

size_t tileIndex(const Vec2& pos, const Size& gridSize) {
    // Tiles are counted column by column: with a height of 3, tile (2, 1) is 3 * 2 + 1 = 7 and its
    // twelve floats start at 84.
    return static_cast<size_t>(gridSize.height * pos.x + pos.y);
}

Quad3 readQuad(const GLfloat* v) {
    return Quad3{Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]), Vec3(v[6], v[7], v[8]),
                 Vec3(v[9], v[10], v[11])};
}

} // namespace

Quad3 TiledGrid3D::getTile(const Vec2& pos) const {
    return readQuad(_vertices + tileIndex(pos, _meshSize) * 12);
}

Quad3 TiledGrid3D::getInitialTile(const Vec2& pos) const {
    return readQuad(_originalVertices + tileIndex(pos, _meshSize) * 12);
}

void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords) {
    GLfloat* v = _vertices + tileIndex(pos, _meshSize) * 12;
    // This order must match the one calculateVertexPoints writes, because the indices and texture
    // coordinates are not touched here.
    const Vec3 corners[4] = {coords.bl, coords.br, coords.tl, coords.tr};
    for (const Vec3& corner : corners) {
        *v++ = corner.x;
        *v++ = corner.y;
        *v++ = corner.z;
    }
}

void TiledGrid3D::blit() {
    const auto tiles = static_cast<size_t>(_meshSize.width * _meshSize.height);
    drawGridMesh(_shaderProgram, _vertices, _texCoordinates, _indices, tiles * 6);
}

void TiledGrid3D::reuse() {
    // Each call that copies uses up one pending reuse; at zero, or without a mesh, the initial
    // positions stay as they are.
    if (_reuseGrid <= 0 || !_vertices) return;
    const auto tiles = static_cast<size_t>(_meshSize.width * _meshSize.height);
    std::memcpy(_originalVertices, _vertices, tiles * 12 * sizeof(GLfloat));
    --_reuseGrid;
}

void TiledGrid3D::calculateVertexPoints() {
    // A size that does not fit (set by setGridSize) leaves no mesh to draw.
    if (!acceptsGridSize(_gridSize)) {
        freeArrays();
        return;
    }
    const float width = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    const float height = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    const float contentHeight = _texture ? _texture->getContentSizeInPixels().height : 0.0f;

    const auto columns = static_cast<int>(_gridSize.width);
    const auto rows = static_cast<int>(_gridSize.height);
    const auto tiles = static_cast<size_t>(columns * rows);
    if (!allocateArrays(tiles * 4, tiles * 6)) return; // four corners of their own per tile

    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const float x1 = static_cast<float>(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = static_cast<float>(y) * _step.y;
            const float y2 = y1 + _step.y;

            const auto tile = static_cast<size_t>(x * rows + y);
            const float px[4] = {x1, x2, x1, x2};
            const float py[4] = {y1, y1, y2, y2};
            GLfloat* vertex = _vertices + tile * 12;
            GLfloat* tex = _texCoordinates + tile * 8;
            // Flipping mirrors v within the content height: with a content height of 320, a
            // texture height of 512 and y = 64, v is 256 / 512 = 0.5 instead of 0.125.
            for (int i = 0; i < 4; ++i) {
                *vertex++ = px[i];
                *vertex++ = py[i];
                *vertex++ = 0;
                *tex++ = px[i] / width;
                *tex++ = (_isTextureFlipped ? contentHeight - py[i] : py[i]) / height;
            }

            // Tile 2 gets the indices 8, 9, 10, 9, 10, 11, so its triangles meet along the edge
            // from br to tl.
            const auto k = static_cast<GLushort>(4 * tile);
            const GLushort cell[6] = {k,
                                      static_cast<GLushort>(k + 1),
                                      static_cast<GLushort>(k + 2),
                                      static_cast<GLushort>(k + 1),
                                      static_cast<GLushort>(k + 2),
                                      static_cast<GLushort>(k + 3)};
            std::memcpy(_indices + tile * 6, cell, sizeof(cell));
        }
    }

    // Until reuse overwrites this copy, getInitialTile returns the undistorted layout whatever
    // setTile has done since.
    std::memcpy(_originalVertices, _vertices, tiles * 12 * sizeof(GLfloat));
}

} // namespace kite
