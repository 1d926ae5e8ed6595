/*
 * Collects coloured triangles in a growing array and draws them all with one glDrawArrays call.
 * The shape methods get room from reserve, which marks the node dirty, and write their vertices
 * straight into _buffer; draw queues a command, and onDraw uploads the array if it is dirty and
 * renders it. Shapes stay until clear, so unchanged ones are redrawn without being uploaded again.
 * Texture coordinates hold offsets within a shape, not places in an image.
 */
#include "2d/nodes/DrawNode.h"

#include "base/Configuration.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace kite {

namespace {

constexpr int kInitialCapacity = 512;
constexpr GLsizei kStride = sizeof(DrawNode::Vertex);

bool supportsVAO() {
    return Configuration::getInstance()->supportsShareableVAO();
}

DrawNode::Vertex vertex(const Vec2& position, const Color4B& color, const Vec2& texCoord = Vec2::ZERO) {
    return DrawNode::Vertex{position, color, texCoord};
}

} // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::DrawNode() = default;

DrawNode::~DrawNode() {
    std::free(_buffer);
    _buffer = nullptr;
    if (_vbo) glDeleteBuffers(1, &_vbo);
    _vbo = 0;
    if (_vao && supportsVAO()) {
        glext::deleteVertexArrays(1, &_vao);
        GL::bindVAO(0);
    }
    _vao = 0;
}

bool DrawNode::init() {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    setGLProgramState(state);

    ensureCapacity(kInitialCapacity);

    // A second init keeps the GL objects of the first.
    if (supportsVAO()) {
        if (!_vao) glext::genVertexArrays(1, &_vao);
        // While bound, the vertex array object records the attribute setup below, so onDraw needs
        // only to bind it again.
        GL::bindVAO(_vao);
    }
    if (!_vbo) glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Filled by the first draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity) * kStride, nullptr,
                 GL_STREAM_DRAW);
    _vboCapacity = _bufferCapacity;
    if (supportsVAO()) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        // Must follow the binding of _vbo: each pointer call latches the buffer bound to
        // GL_ARRAY_BUFFER at that moment.
        setAttribPointers();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (supportsVAO()) GL::bindVAO(0);

    _dirty = true;
    return true;
}

void DrawNode::setAttribPointers() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(Vertex, position)));
    // GL_TRUE maps the colour bytes from 0..255 to 0..1; the float attributes pass unchanged.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(Vertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(Vertex, texCoord)));
}

void DrawNode::ensureCapacity(int count) {
    if (count <= 0 || _bufferCount + static_cast<long long>(count) <= _bufferCapacity) return;
    // Grows to at least double: 512 with 510 used and 6 asked becomes 1024, while asking for 2000
    // gives 2512. As the count in use does not exceed the old capacity, the result has room for
    // the request.
    const long long grown = static_cast<long long>(_bufferCapacity) + std::max(_bufferCapacity, count);
    if (grown > INT_MAX / kStride) return;
    void* buffer = std::realloc(_buffer, static_cast<size_t>(grown) * kStride);
    // A buffer that cannot grow keeps what it holds; the primitive that asked is dropped.
    if (!buffer) return;
    _buffer = static_cast<Vertex*>(buffer);
    _bufferCapacity = static_cast<int>(grown);
}

// Appends room for count vertices and returns its start, or null when they do not fit. The
// vertices count as drawn at once, so a caller must write all of them, and do so before the next
// reserve, whose realloc may move the buffer.
DrawNode::Vertex* DrawNode::reserve(int count) {
    ensureCapacity(count);
    if (_bufferCount + static_cast<long long>(count) > _bufferCapacity) return nullptr;
    Vertex* out = _buffer + _bufferCount;
    _bufferCount += count;
    _dirty = true;
    return out;
}

void DrawNode::uploadBuffer() {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The store is respecified only when the vertex array outgrew it; otherwise the vertices in
    // use are written over the start of the store the GL already holds.
    if (_vboCapacity != _bufferCapacity) {
        // The buffer keeps its name, so the pointers recorded in the vertex array object stay
        // valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity) * kStride, nullptr,
                     GL_STREAM_DRAW);
        _vboCapacity = _bufferCapacity;
    }
    if (_bufferCount > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_bufferCount) * kStride, _buffer);
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(_globalZOrder);
    // The transform is copied because the reference may be gone when the command runs. The
    // vertices are not, so shapes added or cleared before then show in this draw.
    _customCommand.func = [this, renderer, transform, flags]() {
        onDraw(transform, flags);
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_bufferCount);
    };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty) {
        uploadBuffer();
        _dirty = false;
    }
    if (supportsVAO() && _vao) {
        GL::bindVAO(_vao);
    } else {
        // Without a vertex array object the attribute setup is made again for each draw.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        setAttribPointers();
    }
    glDrawArrays(GL_TRIANGLES, 0, _bufferCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (supportsVAO() && _vao) GL::bindVAO(0);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    Vertex* out = reserve(6);
    if (!out) return;
    const Color4B c(color);
    // Texture coordinates run from -1 to 1 over the square, so their length is 1 at a distance of
    // radius from pos and about 1.41 at the corners.
    const Vertex a = vertex(Vec2(pos.x - radius, pos.y - radius), c, Vec2(-1, -1));
    const Vertex b = vertex(Vec2(pos.x - radius, pos.y + radius), c, Vec2(-1, 1));
    const Vertex cc = vertex(Vec2(pos.x + radius, pos.y + radius), c, Vec2(1, 1));
    const Vertex d = vertex(Vec2(pos.x + radius, pos.y - radius), c, Vec2(1, -1));
    out[0] = a;
    out[1] = b;
    out[2] = cc;
    out[3] = a;
    out[4] = cc;
    out[5] = d;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vertex* out = reserve(18);
    if (!out) return;
    const Color4B c(color);
    // n is the unit normal of the segment; t, turned once more, points from `to` back towards
    // `from`. For (0, 0) to (10, 0) with radius 2, t is (-1, 0) and the caps reach x = 12 and x =
    // -2.
    const Vec2 n = (to - from).getPerp().getNormalized();
    const Vec2 t = n.getPerp();
    const Vec2 nw = n * radius;
    const Vec2 tw = t * radius;
    const Vertex v0 = vertex(to - (nw + tw), c, -(n + t));
    const Vertex v1 = vertex(to + (nw - tw), c, n - t);
    const Vertex v2 = vertex(to - nw, c, -n);
    const Vertex v3 = vertex(to + nw, c, n);
    const Vertex v4 = vertex(from - nw, c, -n);
    const Vertex v5 = vertex(from + nw, c, n);
    const Vertex v6 = vertex(from - (nw - tw), c, t - n);
    const Vertex v7 = vertex(from + (nw + tw), c, n + t);
    // The cap beyond `to`, the body and the cap beyond `from`, two triangles each, written
    // straight into the buffer.
    out[0] = v0, out[1] = v1, out[2] = v2;
    out[3] = v3, out[4] = v1, out[5] = v2;
    out[6] = v3, out[7] = v4, out[8] = v2;
    out[9] = v3, out[10] = v4, out[11] = v5;
    out[12] = v6, out[13] = v4, out[14] = v5;
    out[15] = v6, out[16] = v7, out[17] = v5;
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 2) return;
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Fill and outline: 3 x (3 x count - 2) vertices, counted past int so that a huge count
    // is dropped rather than wrapped.
    const long long total = 3LL * (3LL * count - 2);
    // For 4 corners there are 2 fill triangles and 2 on each of the 4 edges, 10 in all, so total
    // is 30.
    if (total > INT_MAX) return;
    Vertex* out = reserve(static_cast<int>(total));
    if (!out) return;

    struct Extrude {
        Vec2 offset;
        Vec2 normal;
    };
    std::vector<Extrude> extrude(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Adding count before the remainder keeps the index from going negative: corner 0 of 4
        // takes corner 3 as its predecessor.
        const Vec2 v0 = verts[(i - 1 + count) % count];
        const Vec2 v1 = verts[i];
        const Vec2 v2 = verts[(i + 1) % count];
        const Vec2 n1 = (v1 - v0).getPerp().getNormalized();
        const Vec2 n2 = (v2 - v1).getPerp().getNormalized();
        // Scales the sum of the two edge normals so that moving a corner by offset x w moves both
        // edges by w. For a square corner with normals (1, 0) and (0, 1) the factor is 1 and the
        // offset (1, 1); on a straight run the factor is 0.5, which gives the normal itself.
        const double factor = 1.0 / (static_cast<double>(n1.dot(n2)) + 1.0);
        // n2 belongs to the edge that starts at corner i, which is how the edge loop below reads
        // it.
        extrude[static_cast<size_t>(i)] = {(n1 + n2) * static_cast<float>(factor), n2};
    }

    const Color4B fill(fillColor);
    const Color4B border(borderColor);
    // Without an outline the fill is pulled back half a unit, to where the edge strips below
    // begin. With one it reaches the corners, and the border is drawn over its rim.
    const float inset = outline ? 0.0f : 0.5f;
    Vertex* cursor = out;
    // A fan around corner 0, which suits convex shapes; a concave one can be filled outside its
    // outline.
    for (int i = 0; i < count - 2; ++i) {
        *cursor++ = vertex(verts[0] - extrude[0].offset * inset, fill);
        *cursor++ = vertex(verts[i + 1] - extrude[static_cast<size_t>(i + 1)].offset * inset, fill);
        *cursor++ = vertex(verts[i + 2] - extrude[static_cast<size_t>(i + 2)].offset * inset, fill);
    }

    const float width = outline ? borderWidth : 0.5f;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 v0 = verts[i];
        const Vec2 v1 = verts[j];
        const Vec2 n0 = extrude[static_cast<size_t>(i)].normal;
        const Vec2 offset0 = extrude[static_cast<size_t>(i)].offset;
        const Vec2 offset1 = extrude[static_cast<size_t>(j)].offset;
        const Vec2 inner0 = v0 - offset0 * width;
        const Vec2 inner1 = v1 - offset1 * width;
        const Vec2 outer0 = v0 + offset0 * width;
        const Vec2 outer1 = v1 + offset1 * width;
        if (outline) {
            *cursor++ = vertex(inner0, border, -n0);
            *cursor++ = vertex(inner1, border, -n0);
            *cursor++ = vertex(outer1, border, n0);
            *cursor++ = vertex(inner0, border, -n0);
            *cursor++ = vertex(outer0, border, n0);
            *cursor++ = vertex(outer1, border, n0);
        } else {
            *cursor++ = vertex(inner0, fill);
            *cursor++ = vertex(inner1, fill);
            *cursor++ = vertex(outer1, fill, n0);
            *cursor++ = vertex(inner0, fill);
            *cursor++ = vertex(outer0, fill, n0);
            *cursor++ = vertex(outer1, fill, n0);
        }
    }
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    Vertex* out = reserve(3);
    if (!out) return;
    const Color4B c(color);
    out[0] = vertex(p1, c);
    out[1] = vertex(p2, c);
    out[2] = vertex(p3, c);
}

void DrawNode::drawQuadraticBezier(const Vec2& from, const Vec2& control, const Vec2& to,
                                   unsigned int segments, const Color4F& color) {
    // The limit keeps (segments + 1) x 3 within an int, and 0 would divide by zero below.
    if (segments == 0 || segments > static_cast<unsigned int>(INT_MAX / 3 - 1)) return;
    Vertex* out = reserve(static_cast<int>(segments + 1) * 3);
    if (!out) return;
    const Color4B c(color);
    // The triangles fan out from `from` and fill the area between the curve and its chord.
    // Starting at `to` makes the first one flat: with 2 segments, t is 0, 0.5 and 1, and only the
    // last triangle, from `from` over the midpoint to `to`, has an area.
    Vec2 last = to;
    float t = 0.0f;
    for (unsigned int i = 0; i <= segments; ++i) {
        const float u = 1.0f - t;
        const Vec2 point = from * (u * u) + control * (2.0f * u * t) + to * (t * t);
        *out++ = vertex(from, c);
        *out++ = vertex(last, c);
        *out++ = vertex(point, c);
        last = point;
        t += 1.0f / static_cast<float>(segments);
    }
}

void DrawNode::drawCubicBezier(const Vec2& from, const Vec2& control1, const Vec2& control2, const Vec2& to,
                               unsigned int segments, const Color4F& color) {
    if (segments == 0 || segments > static_cast<unsigned int>(INT_MAX / 3 - 1)) return;
    Vertex* out = reserve(static_cast<int>(segments + 1) * 3);
    if (!out) return;
    const Color4B c(color);
    Vec2 last = to;
    float t = 0.0f;
    for (unsigned int i = 0; i <= segments; ++i) {
        const float u = 1.0f - t;
        // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8; they sum to 1 for every t. The fan is
        // built as in drawQuadraticBezier.
        const Vec2 point = from * std::pow(u, 3.0f) + control1 * (3.0f * u * u * t) +
                           control2 * (3.0f * u * t * t) + to * (t * t * t);
        *out++ = vertex(from, c);
        *out++ = vertex(last, c);
        *out++ = vertex(point, c);
        last = point;
        t += 1.0f / static_cast<float>(segments);
    }
}

void DrawNode::clear() {
    // The array and its capacity stay for the next shapes; a draw with a count of 0 draws nothing.
    _bufferCount = 0;
    _dirty = true;
}

} // namespace kite
