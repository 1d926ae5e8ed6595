#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

namespace kite {

class GLProgram;

// Draws a grid mesh from client memory: positions of 3 floats, texture coordinates of 2 and
// count 16-bit indices, as triangles; counts one batch and count vertices.
void drawGridMesh(GLProgram* program, const GLfloat* vertices, const GLfloat* texCoordinates,
                  const GLushort* indices, size_t count);

} // namespace kite
