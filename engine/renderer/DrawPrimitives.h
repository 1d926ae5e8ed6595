#pragma once

#include "math/Color.h"
#include "math/Vec2.h"

#include <GLES2/gl2.h>

namespace kite {

// Immediate-mode drawing in one colour for debug and utility drawing, with the built-in program
// "ShaderPosition_uColor" and the Director's current model-view. Each call is one draw call, so
// callers use them inside a custom render command. Blend function, textures and line width are
// left to the caller.
namespace DrawPrimitives {

// Fetches the program and its uniform locations once; every drawing function calls it first.
void init();
// Releases the program; the next drawing call fetches it again. Colour and point size stay.
void free();

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// The size in points; stored in pixels (times the content scale factor).
void setPointSize(GLfloat pointSize);

void drawPoint(const Vec2& point);
void drawLine(const Vec2& origin, const Vec2& destination);
// A polyline through the points, closed back to the first one when closePolygon is true.
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
// A filled convex polygon as a fan from the first point; the current colour is not changed.
void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, Color4F color);
// The filled rectangle with opposite corners origin and destination.
void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);

} // namespace DrawPrimitives

} // namespace kite
