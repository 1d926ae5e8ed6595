#pragma once

#include "math/Color.h"
#include "math/Vec3.h"

#include <cstddef>

namespace kite {

// Texture coordinates of one vertex.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// One vertex as GL reads it: position at byte 0, colour at 12, texture coordinates at 16.
struct QuadVertex {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four vertices drawn as the triangles (tl, bl, tr) and (br, tr, bl). All zeros by default.
struct TexturedQuad {
    QuadVertex tl;
    QuadVertex bl;
    QuadVertex tr;
    QuadVertex br;
};

static_assert(sizeof(QuadVertex) == 24, "a vertex is 24 bytes without padding");
static_assert(offsetof(QuadVertex, colors) == 12 && offsetof(QuadVertex, texCoords) == 16);
static_assert(sizeof(TexturedQuad) == 96, "a quad is 96 bytes without padding");

// Points vertex attributes 0, 1 and 2 at the bound array buffer, laid out as QuadVertex, from
// the vertex at byte `first` on.
void setQuadVertexAttribPointers(size_t first = 0);

// Six indices per quad, the triangles (0, 1, 2) and (3, 2, 1) of quad k's vertices 4k to 4k + 3;
// 16-bit, so k stays below 16384.
void fillQuadIndices(unsigned short* indices, size_t quadCount);

} // namespace kite
