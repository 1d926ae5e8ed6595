/*
 * Draws a rectangle of one colour by keeping four corners and four corner colours up to date and
 * queueing a command that hands them to OpenGL. Size changes go through setContentSize to the
 * corners, and colour changes through updateColor to the corner colours. In draw the corners are
 * transformed on the CPU, and onDraw submits them later, when the renderer reaches the command.
 * Initialisation must come first, as it supplies the shader state without which onDraw draws
 * nothing.
 */
#include "2d/layers/Layer.h"

#include "base/StringUtils.h"
#include "core/Director.h"
#include "math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace kite {

// Holds only until initWithColor, which selects the non-premultiplied blend.
LayerColor::LayerColor() {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Alpha 0 makes the layer invisible until it is given a colour and an opacity.
bool LayerColor::init() {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to LayerColor::init, which calls
    // this method again without end.
    Layer::init();
    // updateColor does not multiply the channels by the opacity, so the blending has to apply
    // alpha. A blend function set before this call is overwritten.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;
    // Layer::init has already put the window size into the corners through the virtual
    // setContentSize. They are zeroed because setContentSize writes only the coordinates that
    // depend on the size.
    for (Vec2& corner : _squareVertices) corner = Vec2(0.0f, 0.0f);
    // Must follow the displayed colour and opacity above, which it reads.
    updateColor();
    setContentSize(Size(width, height));

    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    setGLProgramState(state);
    return true;
}

std::string LayerColor::getDescription() const {
    return StringUtils::format("<LayerColor | Tag = %d>", _tag);
}

// Corner 0 stays at the origin. For 200 by 100 the strip is (0, 0), (200, 0), (0, 100), (200,
// 100).
void LayerColor::setContentSize(const Size& size) {
    _squareVertices[1].x = size.width;
    _squareVertices[3].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

const BlendFunc& LayerColor::getBlendFunc() const {
    return _blendFunc;
}

void LayerColor::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

// Maps bytes to the range 0 to 1: a channel of 51 becomes 0.2 and 255 becomes 1. It reads the
// displayed values, not the real ones.
void LayerColor::updateColor() {
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors) corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(_globalZOrder);
    // The matrix is copied into the closure but the layer is captured by pointer, so the layer
    // must stay alive until the renderer has run the command. Queueing before the corners are
    // filled in works because the command runs later.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);

    // The corners go to model-view space here, so one program without a model-view matrix
    // serves every colour layer.
    for (int i = 0; i < 4; ++i) {
        Vec4 pos(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f);
        _modelViewTransform.transformVector(&pos);
        // Dividing by w turns the result back into a 3D point: x = 100 with w = 2 gives 50. While
        // w stays 1 it changes nothing.
        _noMVPVertices[i] = Vec3(pos.x / pos.w, pos.y / pos.w, pos.z / pos.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    if (!_glProgramState) return;
    GLProgram* program = _glProgramState->getGLProgram();
    if (!program) return;
    // The program must be in use before its uniforms are set, since OpenGL applies them to the
    // current program.
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // Stride 0 means tightly packed: three floats per corner, four per colour. The pointers
    // address the layer's own arrays, which OpenGL reads during glDrawArrays.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Four strip vertices make two triangles, corners 0, 1, 2 and 1, 2, 3, which share the
    // diagonal.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

} // namespace kite
