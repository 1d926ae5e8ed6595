#pragma once

#include "math/Vec2.h"

namespace kite {

// Turns the polyline points into a thick triangle strip: two vertices per point, for the
// points offset to offset + count - 1, written to vertices[2 * offset ...]. The vertices of
// point offset - 1 (when offset > 0) may be swapped by the untwisting pass, so vertices must
// hold 2 * (offset + count) entries. Nothing is written when offset + count < 2.
void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int count);

// True, with *T the crossing's position along AB (0 at A, 1 at B), when the line CD crosses
// the line AB; false when A == B or C == D exactly, or the lines are parallel.
bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                           float* T);

} // namespace kite
