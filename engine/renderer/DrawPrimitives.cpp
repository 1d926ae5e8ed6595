/*
 * Draws points, lines and polygons at once in a single colour. The drawing functions share one
 * program and its uniform locations, fetched on first use, plus a current colour and point size.
 * Each call goes through prepare, which loads the program, matrix and colour, and then through
 * draw, which submits the vertices and updates the renderer's counters. Without a program the call
 * ends before touching GL's vertex state.
 */
#include "renderer/DrawPrimitives.h"

#include "base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace kite::DrawPrimitives {

namespace {

// GL reads the points as two packed floats each.
static_assert(sizeof(Vec2) == 2 * sizeof(GLfloat));

bool s_initialized = false;
GLProgram* s_shader = nullptr;
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
GLfloat s_pointSize = 1.0f;
bool s_toldNoProgram = false;

// Program, model-view and colour for one draw call; false when there is no program to draw with.
bool prepare(const Color4F& color) {
    init();
    if (!s_shader) return false;
    s_shader->use();
    s_shader->setUniformsForBuiltins(RenderHost::matrix(MatrixStackType::MODELVIEW));
    // Passes four floats starting at r, so the colour's components must lie next to each other in
    // r, g, b, a order.
    s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
    return true;
}

// GL reads the points straight from this memory, so no buffer may be bound to GL_ARRAY_BUFFER, or
// the pointer would be taken as an offset. The read is done when glDrawArrays returns, so arrays
// on the stack are enough.
void draw(GLenum mode, const Vec2* vertices, unsigned int count) {
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));

    if (Renderer* renderer = RenderHost::renderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(count);
    }
}

} // namespace

void init() {
    if (s_initialized) return;
    s_shader = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!s_shader) {
        // Initialization stays undone, so the next drawing call tries again; the flag keeps those
        // retries from logging each time.
        if (!s_toldNoProgram)
            log("DrawPrimitives: no program under \"%s\"; nothing is drawn",
                GLProgram::SHADER_NAME_POSITION_U_COLOR);
        s_toldNoProgram = true;
        return;
    }
    s_toldNoProgram = false;
    // Holds its own reference, given back in free, so the program outlives its removal from the
    // cache.
    s_shader->retain();
    s_colorLocation = s_shader->getUniformLocationForName("u_color");
    s_pointSizeLocation = s_shader->getUniformLocationForName("u_pointSize");
    s_initialized = true;
}

void free() {
    if (s_shader) s_shader->release();
    s_shader = nullptr;
    s_initialized = false;
}

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setPointSize(GLfloat pointSize) {
    // Scaled when set: 4 points at factor 2 are stored as 8, and a later change of factor does not
    // alter it.
    s_pointSize = pointSize * RenderHost::contentScaleFactor();
}

void drawPoint(const Vec2& point) {
    const Vec2 vertex = point;
    if (!prepare(s_color)) return;
    // Must follow prepare, which fetches the location and puts the program in use.
    s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    draw(GL_POINTS, &vertex, 1);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[2] = {origin, destination};
    if (!prepare(s_color)) return;
    draw(GL_LINES, vertices, 2);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    if (!prepare(s_color)) return;
    // With n points, the closed loop draws n segments and the open strip n - 1.
    draw(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints);
}

void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, Color4F color) {
    if (!prepare(color)) return;
    draw(GL_TRIANGLE_FAN, poli, numberOfPoints);
}

void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    // The corners go round the edge so the fan's two triangles fill the rectangle: (0, 0) and (4,
    // 2) give (0, 0), (4, 0), (4, 2), (0, 2).
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination,
                              Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

} // namespace kite::DrawPrimitives
