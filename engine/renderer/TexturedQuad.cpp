#include "renderer/TexturedQuad.h"

#include "renderer/GLProgram.h"

#include <GLES2/gl2.h>

namespace kite {

void setQuadVertexAttribPointers() {
    constexpr GLsizei stride = sizeof(QuadVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, texCoords)));
}

} // namespace kite
