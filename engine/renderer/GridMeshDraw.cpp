/*
 * Issues one indexed draw call straight from the caller's arrays, using whatever texture the
 * caller has bound, and adds it to the renderer's counters when there is a renderer.
 */
#include "renderer/GridMeshDraw.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace kite {

void drawGridMesh(GLProgram* program, const GLfloat* vertices, const GLfloat* texCoordinates,
                  const GLushort* indices, size_t count) {
    if (!program || !vertices || !texCoordinates || !indices || count == 0) return;

    GL::bindVAO(0);
    // With a buffer bound, GL would take the pointers below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // Made current first, since GL sets uniforms on the program in use.
    program->use();
    program->setUniformsForBuiltins();

    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);

    if (Renderer* renderer = RenderHost::renderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<ssize_t>(count));
    }
}

} // namespace kite
