#include "renderer/DrawPrimitives.h"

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

// Program, model-view and colour for one draw call.
void prepare(const Color4F& color) {
    init();
    s_shader->use();
    s_shader->setUniformsForBuiltins(RenderHost::matrix(MatrixStackType::MODELVIEW));
    s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
}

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
    s_pointSize = pointSize * RenderHost::contentScaleFactor();
}

void drawPoint(const Vec2& point) {
    const Vec2 vertex = point;
    prepare(s_color);
    s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    draw(GL_POINTS, &vertex, 1);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[2] = {origin, destination};
    prepare(s_color);
    draw(GL_LINES, vertices, 2);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    prepare(s_color);
    draw(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints);
}

void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, Color4F color) {
    prepare(color);
    draw(GL_TRIANGLE_FAN, poli, numberOfPoints);
}

void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination,
                              Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

} // namespace kite::DrawPrimitives
