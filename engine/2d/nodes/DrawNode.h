#pragma once

#include "core/Node.h"
#include "math/Color.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace kite {

class Renderer;

// Filled dots, thick segments, polygons, triangles and Bezier shapes accumulated in one vertex
// array in the node's space and drawn with one draw call a frame. clear empties the array.
class DrawNode : public Node {
public:
    // One vertex: 20 bytes, tightly packed. The texture coordinate's length cuts dots and segment
    // ends to circles in the program; filled areas carry (0, 0).
    struct Vertex {
        Vec2 position;
        Color4B color;
        Vec2 texCoord;
    };

    // Null when init fails.
    static DrawNode* create();

    DrawNode();
    ~DrawNode() override;

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Room for count more vertices; the capacity at least doubles when it grows.
    void ensureCapacity(int count);

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // Thickness 2 x radius, semicircular ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A convex polygon; the outline, 2 x borderWidth wide, is drawn when the border colour's
    // alpha and the width are above 0. Fewer than 2 vertices draw nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // The region between the curve and its chord, filled. 0 segments draw nothing.
    void drawQuadraticBezier(const Vec2& from, const Vec2& control, const Vec2& to, unsigned int segments,
                             const Color4F& color);
    void drawCubicBezier(const Vec2& from, const Vec2& control1, const Vec2& control2, const Vec2& to,
                         unsigned int segments, const Color4F& color);
    // Forgets the vertices; the capacity and the GL objects stay.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // Run by the renderer: uploads the buffer when it changed and draws it.
    void onDraw(const Mat4& transform, uint32_t flags);

    int getBufferCount() const { return _bufferCount; }
    int getBufferCapacity() const { return _bufferCapacity; }
    const Vertex* getBuffer() const { return _buffer; }

protected:
    GLuint _vao = 0;
    GLuint _vbo = 0;
    int _bufferCapacity = 0;
    int _bufferCount = 0;
    // Vertices the GL store of _vbo holds room for.
    int _vboCapacity = 0;
    Vertex* _buffer = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _customCommand;
    bool _dirty = false;

private:
    // The next free vertex after making room for count; null when the buffer cannot grow.
    Vertex* reserve(int count);
    void setAttribPointers();
    void uploadBuffer();
};

static_assert(sizeof(DrawNode::Vertex) == 20);

} // namespace kite
