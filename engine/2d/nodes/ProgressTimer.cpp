/*
 * Keeps the state of a node that shows part of a sprite, and draws it from a vertex array of its
 * own. setPercentage() calls updateProgress(), which fills the array; draw() queues a command, and
 * onDraw() later hands the array to GL with the sprite's texture and blend function. Changing the
 * sprite, the type or the direction only drops the array, and draw() queues nothing until an
 * update has built a new one. While a sprite is set, colour and opacity live in the sprite.
 */
#include "2d/nodes/ProgressTimer.h"

#include "2d/sprites/Sprite.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

namespace kite {

// Position takes bytes 0 to 7, colour 8 to 11 and texture coordinates 12 to 19, with no padding
// between them.
static_assert(sizeof(ProgressVertex) == 20, "a progress vertex is 20 bytes");
static_assert(offsetof(ProgressVertex, colors) == 8 && offsetof(ProgressVertex, texCoords) == 12);

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
    freeVertexData();
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setPercentage(0.0f);
    // Needed although setSprite() frees too: that call returns early when the same sprite is given
    // again.
    freeVertexData();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    setGLProgramState(state);
    return true;
}

void ProgressTimer::freeVertexData() {
    delete[] _vertexData;
    _vertexData = nullptr;
    _vertexDataCount = 0;
}

void ProgressTimer::allocVertexData(int count) {
    freeVertexData();
    _vertexData = new ProgressVertex[count]();
    _vertexDataCount = count;
}

void ProgressTimer::setPercentage(float percentage) {
    if (_percentage == percentage) return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (_sprite == sprite) return;
    if (sprite) sprite->retain();
    Sprite* previous = _sprite;
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    freeVertexData();
    // Last: the old sprite may be what keeps this timer (an ancestor of it).
    if (previous) previous->release();
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    // A radial fan has 3 to 7 vertices and a bar 4 or 8, in another order, so neither can reuse
    // the other's array.
    freeVertexData();
    _type = type;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverseDirection) return;
    _reverseDirection = reverse;
    // updateRadial() rewrites its corners only when the vertex count changes, and updateBar()
    // allocates only when there is no array, so the points of the old direction would stay.
    freeVertexData();
}

void ProgressTimer::setColor(const Color3B& color) {
    if (_sprite) {
        _sprite->setColor(color);
    } else {
        Node::setColor(color);
    }
    updateColor();
}

const Color3B& ProgressTimer::getColor() const {
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (_sprite) {
        _sprite->setOpacity(opacity);
    } else {
        Node::setOpacity(opacity);
    }
    updateColor();
}

uint8_t ProgressTimer::getOpacity() const {
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::updateColor() {
    if (!_sprite || !_vertexData) return;
    // One corner's colour stands for the whole sprite; colours that differ between the quad's
    // corners are not carried over.
    const Color4B color = _sprite->getQuad().tl.colors;
    for (int i = 0; i < _vertexDataCount; ++i) _vertexData[i].colors = color;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_vertexData || !_sprite || !_glProgramState) return;
    _customCommand.init(_globalZOrder);
    // The transform is copied because the reference may not outlive this call; the vertices and
    // the sprite are read when the command runs.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    GLProgram* program = _glProgramState->getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(_sprite->getTexture() ? _sprite->getTexture()->getName() : 0);
    // With no buffer bound, GL takes the pointers below as addresses in client memory; with one
    // bound it would read them as offsets into that buffer.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const auto* base = reinterpret_cast<const char*>(_vertexData);
    constexpr GLsizei stride = sizeof(ProgressVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ProgressVertex, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ProgressVertex, texCoords));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ProgressVertex, colors));

    int drawCalls = 1;
    if (_type == Type::RADIAL) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, _vertexDataCount);
    } else if (!_reverseDirection) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount);
    } else {
        // The eight vertices are two strips, 0 to 3 before the bar and 4 to 7 after it; a single
        // strip would also fill the gap.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, _vertexDataCount / 2);
        drawCalls = 2;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(drawCalls);
    renderer->addDrawnVertices(_vertexDataCount);
}

} // namespace kite
