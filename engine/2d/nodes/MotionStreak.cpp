/*
 * Records where a moving head has been and draws the trail as a textured triangle strip that fades
 * with age. The position setters only store the head; update, scheduled by initWithFade, ages the
 * points, appends the head once it has moved far enough and refreshes the geometry. draw queues a
 * command, and onDraw passes the arrays to GL when the renderer runs it. Five arrays share one
 * point index, oldest point first, with two vertices per point.
 */
#include "2d/nodes/MotionStreak.h"

#include "base/Log.h"
#include "core/Director.h"
#include "math/VertexHelpers.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <cmath>
#include <new>

namespace kite {

namespace {

Texture2D* streakTexture(const std::string& imagePath) {
    return Director::getInstance()->getTextureCache()->addImage(imagePath);
}

} // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& imagePath) {
    return create(fade, minSeg, stroke, color, streakTexture(imagePath));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    auto* streak = new MotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

MotionStreak::MotionStreak() : _blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED) {}

MotionStreak::~MotionStreak() {
    if (_texture) _texture->release();
    freePointArrays();
}

// Also zeroes the counts, so that no loop indexes arrays that are gone; initWithFade therefore
// calls it before storing the new size.
void MotionStreak::freePointArrays() {
    delete[] _points;
    delete[] _pointStates;
    delete[] _vertices;
    delete[] _colors;
    delete[] _texCoords;
    _points = nullptr;
    _pointStates = nullptr;
    _vertices = nullptr;
    _colors = nullptr;
    _texCoords = nullptr;
    _maxPoints = _pointCount = _previousPointCount = 0;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath) {
    return initWithFade(fade, minSeg, stroke, color, streakTexture(imagePath));
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    // A negative or NaN fade gives no array size.
    if (!(fade >= 0.0f)) return false;
    // Room for 60 points per second of fade, plus two: 0.5 gives 30 + 2 = 32. The result stays a
    // double until the limit is checked, since converting a huge or infinite value to unsigned int
    // is undefined.
    const double points = std::floor(static_cast<double>(fade * 60.0f)) + 2.0;
    if (points > kMaxPoints) {
        log("MotionStreak: a fade of %g needs more than %u points", static_cast<double>(fade), kMaxPoints);
        return false;
    }
    const auto maxPoints = static_cast<unsigned int>(points);
    // Allocated into locals first, so a failure leaves the current arrays and settings as they
    // were. Per point: one position, one state, two vertices, 8 colour bytes (two RGBA) and 4
    // texture floats (two u, v pairs).
    auto* newPoints = new (std::nothrow) Vec2[maxPoints];
    auto* newStates = new (std::nothrow) float[maxPoints]();
    auto* newVertices = new (std::nothrow) Vec2[maxPoints * 2];
    auto* newColors = new (std::nothrow) uint8_t[maxPoints * 8]();
    auto* newTexCoords = new (std::nothrow) float[maxPoints * 4]();
    if (!newPoints || !newStates || !newVertices || !newColors || !newTexCoords) {
        delete[] newPoints;
        delete[] newStates;
        delete[] newVertices;
        delete[] newColors;
        delete[] newTexCoords;
        log("MotionStreak: no memory for %u points", maxPoints);
        return false;
    }

    // Called on Node because the override would move the head instead. The node itself stays at
    // the origin, which keeps the vertices in the parent's space.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);

    _startingPositionInitialized = false;
    _streakPosition = Vec2::ZERO;
    _fastMode = true;
    _stroke = stroke;
    _fadeRate = 1.0f / fade;
    // -1 asks for a fifth of the stroke: a stroke of 10 gives 2, stored as 4 because update
    // compares squared distances.
    const float minSegment = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    _minSegmentSquared = minSegment * minSegment;
    freePointArrays();
    _maxPoints = maxPoints;
    _points = newPoints;
    _pointStates = newStates;
    _vertices = newVertices;
    _colors = newColors;
    _texCoords = newTexCoords;

    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The node holds the state and releases it when it goes.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));

    setTexture(texture);
    Node::setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setPosition(const Vec2& position) {
    _startingPositionInitialized = true;
    _streakPosition = position;
}

void MotionStreak::setPosition(float x, float y) {
    _startingPositionInitialized = true;
    _streakPosition.x = x;
    _streakPosition.y = y;
}

const Vec2& MotionStreak::getPosition() const {
    return _streakPosition;
}

void MotionStreak::getPosition(float* x, float* y) const {
    *x = _streakPosition.x;
    *y = _streakPosition.y;
}

void MotionStreak::setPositionX(float x) {
    _startingPositionInitialized = true;
    _streakPosition.x = x;
}

float MotionStreak::getPositionX() const {
    return _streakPosition.x;
}

void MotionStreak::setPositionY(float y) {
    _startingPositionInitialized = true;
    _streakPosition.y = y;
}

float MotionStreak::getPositionY() const {
    return _streakPosition.y;
}

// Recolours the points already laid down and the node colour that update reads for new ones. Every
// fourth byte is skipped: it holds the alpha from fading.
void MotionStreak::tintWithColor(const Color3B& color) {
    Node::setColor(color);
    for (unsigned int i = 0; i < _pointCount * 2; ++i) {
        _colors[i * 4] = color.r;
        _colors[i * 4 + 1] = color.g;
        _colors[i * 4 + 2] = color.b;
    }
}

// Keeps the arrays and the head. _previousPointCount may stay too, because the texture coordinates
// depend on the count alone.
void MotionStreak::reset() {
    _pointCount = 0;
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// Ignored: each point's alpha comes from its remaining life in update.
void MotionStreak::setOpacity(uint8_t) {}

uint8_t MotionStreak::getOpacity() const {
    return 0;
}

void MotionStreak::setOpacityModifyRGB(bool) {}

bool MotionStreak::isOpacityModifyRGB() const {
    return false;
}

void MotionStreak::update(float delta) {
    if (!_startingPositionInitialized) return;

    // Fade and drop old points, moving the survivors down.
    const float fade = delta * _fadeRate;
    // Expired points so far, which is also how far down a survivor moves: if points 0 and 1
    // expire, point 2 goes to index 0. Going through in rising order never overwrites an entry
    // still to be read.
    unsigned int dropped = 0;
    for (unsigned int i = 0; i < _pointCount; ++i) {
        _pointStates[i] -= fade;
        if (_pointStates[i] <= 0.0f) {
            ++dropped;
            continue;
        }
        const unsigned int to = i - dropped;
        if (dropped > 0) {
            _pointStates[to] = _pointStates[i];
            _points[to] = _points[i];
            _vertices[to * 2] = _vertices[i * 2];
            _vertices[to * 2 + 1] = _vertices[i * 2 + 1];
            for (unsigned int c = 0; c < 3; ++c) {
                _colors[to * 8 + c] = _colors[i * 8 + c];
                _colors[to * 8 + 4 + c] = _colors[i * 8 + 4 + c];
            }
        }
        // A state of 0.5 gives 127.5, cut to 127.
        const auto alpha = static_cast<uint8_t>(static_cast<int>(_pointStates[to] * 255.0f));
        _colors[to * 8 + 3] = alpha;
        _colors[to * 8 + 7] = alpha;
    }
    _pointCount -= dropped;

    // A point needs room and enough movement: the squared distance must reach the minimum from the
    // last point and twice that from the one before. With a segment of 2 the limits are 4 and 8,
    // so a head that doubles back to within about 2.83 units of the second-last point adds
    // nothing.
    bool append = _pointCount < _maxPoints;
    if (append && _pointCount > 0) {
        const float last = _points[_pointCount - 1].distanceSquared(_streakPosition);
        append = last >= _minSegmentSquared;
        if (append && _pointCount > 1)
            append = _points[_pointCount - 2].distanceSquared(_streakPosition) >= _minSegmentSquared * 2.0f;
    }
    if (append) {
        _points[_pointCount] = _streakPosition;
        _pointStates[_pointCount] = 1.0f;
        const Color3B& color = getDisplayedColor();
        for (unsigned int c = 0; c < 2; ++c) {
            uint8_t* entry = _colors + _pointCount * 8 + c * 4;
            entry[0] = color.r;
            entry[1] = color.g;
            entry[2] = color.b;
            entry[3] = 255;
        }
        // Only the new point's pair is built here, _pointCount still being its index. A first
        // point gets no vertices, having no direction yet; when the second arrives, both pairs are
        // built from index 0.
        if (_fastMode && _pointCount > 0) {
            if (_pointCount >= 2)
                ccVertexLineToPolygon(_points, _stroke, _vertices, _pointCount, 1);
            else
                ccVertexLineToPolygon(_points, _stroke, _vertices, 0, 2);
        }
        ++_pointCount;
    }

    // Outside fast mode the whole strip is rebuilt at each update, at a cost that grows with the
    // point count.
    if (!_fastMode) ccVertexLineToPolygon(_points, _stroke, _vertices, 0, _pointCount);

    // v starts at 0 at the oldest point and rises by 1 / count: four points get 0, 0.25, 0.5 and
    // 0.75. One drop and one append leave the count, and so the coordinates, unchanged.
    if (_pointCount > 0 && _previousPointCount != _pointCount) {
        const float step = 1.0f / static_cast<float>(_pointCount);
        for (unsigned int i = 0; i < _pointCount; ++i) {
            const float v = step * static_cast<float>(i);
            _texCoords[i * 4] = 0.0f;
            _texCoords[i * 4 + 1] = v;
            _texCoords[i * 4 + 2] = 1.0f;
            _texCoords[i * 4 + 3] = v;
        }
        _previousPointCount = _pointCount;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // One point makes no triangle. The queued command lives in this streak and captures it, so the
    // streak must outlive the renderer's run of the queue.
    if (_pointCount <= 1 || !_texture) return;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t) {
    if (!_glProgramState) return;
    GLProgram* program = _glProgramState->getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture->getName());

    // The pointers address the arrays in memory, not a buffer object, so none may be bound to
    // GL_ARRAY_BUFFER here. Colour bytes are normalised, 255 becoming 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(_pointCount * 2));

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<ssize_t>(_pointCount * 2));
}

} // namespace kite
