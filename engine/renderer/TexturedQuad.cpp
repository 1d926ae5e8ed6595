/*
 * Builds the index list for a run of quads and describes the interleaved vertex layout to GL, both
 * relying on the corner order tl, bl, tr, br.
 */
#include "renderer/TexturedQuad.h"

#include "renderer/GLProgram.h"

#include <GLES2/gl2.h>

namespace kite {

void fillQuadIndices(unsigned short* indices, size_t quadCount) {
    for (size_t k = 0; k < quadCount; ++k) {
        unsigned short* six = indices + k * 6;
        // Quad 2 starts at vertex 8 and gets 8, 9, 10, 11, 10, 9, so its triangles share the edge
        // from bl to tr.
        const auto first = static_cast<unsigned short>(k * 4);
        six[0] = first;
        six[1] = static_cast<unsigned short>(first + 1);
        six[2] = static_cast<unsigned short>(first + 2);
        six[3] = static_cast<unsigned short>(first + 3);
        six[4] = static_cast<unsigned short>(first + 2);
        six[5] = static_cast<unsigned short>(first + 1);
    }
}

void setQuadVertexAttribPointers(size_t first) {
    constexpr GLsizei stride = sizeof(QuadVertex);
    // With a bound array buffer GL takes the pointer argument as a byte offset, so first = 96
    // starts at the second quad.
    auto at = [first](size_t offset) { return reinterpret_cast<const GLvoid*>(first + offset); };
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(QuadVertex, vertices)));
    // GL_TRUE maps the colour bytes 0 to 255 onto 0.0 to 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(QuadVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(QuadVertex, texCoords)));
}

} // namespace kite
