/*
 * Redirects drawing into a texture and shows that texture through a sprite. Initialisation builds
 * the texture, a framebuffer around it and, on request, a depth buffer. begin() opens a render
 * group and end() closes it; what is recorded between them goes into the texture when the renderer
 * runs the queued commands, with onBegin() binding the framebuffer and onEnd() restoring the
 * previous one. The calls must be paired, because begin() pushes two matrices and a group that
 * end() pops. Matrices, clear values and commands are members, read when the commands run.
 */
#include "2d/nodes/RenderTexture.h"

#include "2d/sprites/Sprite.h"
#include "base/Configuration.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "renderer/BlendFunc.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {

namespace {

// Decides whether initialisation creates _textureCopy; without that texture bindCopyTextureClear()
// does nothing.
bool hasCopyTextureWorkaround() {
    return Configuration::getInstance()->checkForGLExtension("GL_QCOM");
}

// False, with a line, for a size GL cannot hold as one texture (before the driver is known, one
// whose pixels would not fit in an image).
bool fitsLargestTextureSide(float wide, float high) {
    // Read from the driver when the Director gets its GL view.
    int64_t maxSide = Configuration::getInstance()->getMaxTextureSize();
    if (maxSide <= 0) maxSide = Image::MAX_PIXEL_BYTES;
    // Compared as floats, since a size multiplied by the content scale may be too large for an
    // int.
    if (wide <= static_cast<float>(maxSide) && high <= static_cast<float>(maxSide)) return true;
    log("RenderTexture: %.0f x %.0f pixels exceed the largest texture side, %lld", static_cast<double>(wide),
        static_cast<double>(high), static_cast<long long>(maxSide));
    return false;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    return create(width, height, format, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     GLuint depthStencilFormat) {
    auto* node = new RenderTexture();
    if (node->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

RenderTexture::RenderTexture() = default;

// The node holds one reference each to the sprite, the texture and the copy, and owns the two GL
// objects outright. Deleting those needs the GL context to be current.
RenderTexture::~RenderTexture() {
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
    if (_textureCopy) _textureCopy->release();
    if (_FBO) glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format) {
    return initWithWidthAndHeight(width, height, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           GLuint depthStencilFormat) {
    if (width <= 0 || height <= 0) return false;
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float wideInPixels = static_cast<float>(width) * scale;
    const float highInPixels = static_cast<float>(height) * scale;
    // Checked before anything is allocated (and before the sizes become integers).
    if (!fitsLargestTextureSide(wideInPixels, highInPixels)) return false;
    // Sizes come in as points and become whole pixels with the fraction dropped: 101 points at a
    // scale of 1.5 give 151 pixels.
    const int pixelsWide = static_cast<int>(wideInPixels);
    const int pixelsHigh = static_cast<int>(highInPixels);

    int textureWide = pixelsWide;
    int textureHigh = pixelsHigh;
    if (!Configuration::getInstance()->supportsNPOT()) {
        // Without support for other sizes each side is rounded up: 300 x 200 pixels need a 512 x
        // 256 texture, while contentSize stays 300 x 200. The limit is checked again because
        // rounding up can pass it.
        textureWide = nextPowerOfTwo(pixelsWide);
        textureHigh = nextPowerOfTwo(pixelsHigh);
        if (!fitsLargestTextureSide(static_cast<float>(textureWide), static_cast<float>(textureHigh)))
            return false;
    }
    if (!Image::isPixelBlockSizeAllowed(textureWide, textureHigh, 4)) return false;
    // Four bytes are reserved per pixel whatever the format. The operands are widened first
    // because the product can pass the range of an int: 32768 x 32768 x 4 is 2 to the power of 32.
    const size_t dataLen = static_cast<size_t>(textureWide) * static_cast<size_t>(textureHigh) * 4;
    // Zeroed memory, so the texture does not start with leftover bytes.
    void* data = std::calloc(dataLen, 1);
    if (!data) return false;

    const Size contentSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelFormat = format;
    auto* texture = new Texture2D();
    if (!texture->initWithData(data, static_cast<ssize_t>(dataLen), format, textureWide, textureHigh,
                               contentSize)) {
        // The new texture goes into _texture only after this step succeeds, so a failed second
        // initialisation leaves the earlier texture and framebuffer in place.
        texture->release();
        std::free(data);
        return false;
    }
    // Kept for the framebuffer: the sprite that shows it may be replaced and die first.
    if (_texture) _texture->release();
    _texture = texture;
    // The two rectangles are in points and the viewport is in pixels; onBegin() uses their ratio
    // to convert.
    _rtTextureRect = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    _fullRect = _rtTextureRect;
    _fullviewPort = Rect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    // The framebuffer and renderbuffer bindings are global GL state. Both are noted before
    // anything is bound and put back below, so that a call in the middle of other drawing does not
    // redirect it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);

    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    if (hasCopyTextureWorkaround()) {
        if (_textureCopy) _textureCopy->release();
        _textureCopy = new Texture2D();
        _textureCopy->initWithData(data, static_cast<ssize_t>(dataLen), format, textureWide, textureHigh,
                                   contentSize);
    }

    // Initialised again: the new target replaces the old one.
    if (_FBO) glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
    _FBO = 0;
    _depthRenderBuffer = 0;
    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        // Sized like the texture and not like its content: OpenGL ES 2.0 calls a framebuffer
        // incomplete when its attachments differ in size.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, textureWide, textureHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // The packed format (GL_DEPTH24_STENCIL8) is the stencil buffer too.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _depthRenderBuffer);
        }
    }

    _texture->setAliasTexParameters();
    setSprite(Sprite::createWithTexture(_texture));
    // GL stores the bottom row of a framebuffer first, while textures loaded from images normally
    // start with the top row, so the sprite would otherwise appear upside down.
    _sprite->setFlippedY(true);
    // Ordinary alpha blending into a transparent target leaves colours already multiplied by their
    // alpha; multiplying them again on screen would darken soft edges.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));

    _autoDraw = false;
    // The sprite is a child and is also held through _sprite. visit() reaches it through the
    // member, and draw() skips it among the children.
    addChild(_sprite);
    std::free(data);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old sprite is released. The child list is not touched here, so adding
    // the sprite as a child is up to the caller.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
}

// Lets the texture act as a window onto a larger area: rtBegin is the texture's corner within
// fullRect, and fullViewport is the size of that whole area in pixels. onBegin() applies the
// values.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    _rtTextureRect.origin = rtBegin;
    _fullRect = fullRect;
    _fullviewPort = fullViewport;
}

void RenderTexture::applyTargetProjection(const Size& windowSizeInPixels) {
    // Not initialised: there is no target to project onto.
    if (!_texture) return;
    Director* director = Director::getInstance();
    // Setting the current projection again reloads its matrix, so the scaling below starts from a
    // fresh one and does not pile up over repeated calls.
    director->setProjection(director->getProjection());
    const Size& texSize = _texture->getContentSizeInPixels();
    const float widthRatio = windowSizeInPixels.width / texSize.width;
    const float heightRatio = windowSizeInPixels.height / texSize.height;
    Mat4 orthoMatrix;
    // Makes up for the target being smaller or larger than the window. A window 1000 pixels wide
    // and a texture of 250 give a ratio of 4 and planes at -0.25 and 0.25, which enlarges x four
    // times; content then keeps its pixel size where the narrower viewport would shrink it to a
    // quarter.
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1, 1, &orthoMatrix);
    director->multiplyMatrix(MatrixStackType::PROJECTION, orthoMatrix);
}

void RenderTexture::begin() {
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::PROJECTION);
    // The matrices are noted while recording, because the stacks will hold something else when
    // onBegin() runs and loads these.
    _projectionMatrix = director->getMatrix(MatrixStackType::PROJECTION);
    director->pushMatrix(MatrixStackType::MODELVIEW);
    _transformMatrix = director->getMatrix(MatrixStackType::MODELVIEW);

    // Applied now for whatever reads the projection while recording; onBegin() repeats it for the
    // time of drawing.
    if (!_keepMatrix) applyTargetProjection(director->getWinSizeInPixels());

    Renderer* renderer = director->getRenderer();
    // The queued commands are members of this node and capture its pointer, so it must stay alive
    // until they run, even if its owner releases it first.
    holdUntilDrawn();
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // From here to popGroup() in end(), added commands go to the group's own queue and not to the
    // enclosing one. The begin command is therefore the first in it.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The zeros are passed on as depth and stencil values too, but the flags limit the clear to
    // colour.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   GLbitfield flags) {
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    // begin() comes before the clear is queued, so that onClear() runs after onBegin() has bound
    // the framebuffer. onClear() reads the clear values from the members at that time.
    begin();
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::end() {
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this] { onEnd(); };
    // Added before popGroup(), which makes it the last command inside the group; after it, it
    // would land in the enclosing queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // An empty begin and end pair. The texture changes when the renderer runs the commands, not
    // during this call.
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue) {
    setClearDepth(depthValue);
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.func = [this] { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    GLint oldStencil = 0;
    // Acts at once and not through the renderer, so it clears the framebuffer bound at the time of
    // the call. The previous clear value is put back.
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencil);
}

// Expects this node's framebuffer to be bound. The colour clear lands in the copy, so the real
// texture keeps its pixels, but a depth buffer stays attached throughout and is cleared.
void RenderTexture::bindCopyTextureClear() {
    if (!_textureCopy) return;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textureCopy->getName(), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

void RenderTexture::holdUntilDrawn() {
    // The flag limits the hold to one reference, however often begin() is called before the
    // commands run; dropDrawHold() gives up exactly that one.
    if (_heldUntilDrawn) return;
    _heldUntilDrawn = true;
    retain();
}

void RenderTexture::dropDrawHold() {
    if (!_heldUntilDrawn) return;
    _heldUntilDrawn = false;
    // Released once the frame is drawn: later commands of this frame still point into this node.
    autorelease();
}

void RenderTexture::onBegin() {
    // Comes before the check for a target, so the reference taken in begin() is given up in either
    // case.
    dropDrawHold();
    // Without a target (not initialised) nothing is redirected, and onEnd restores nothing.
    if (!_FBO) return;
    Director* director = Director::getInstance();
    // These are the matrices of the enclosing drawing, which onEnd() loads again; the ones loaded
    // here were noted in begin().
    _oldProjMatrix = director->getMatrix(MatrixStackType::PROJECTION);
    director->loadMatrix(MatrixStackType::PROJECTION, _projectionMatrix);
    _oldTransMatrix = director->getMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _transformMatrix);

    if (!_keepMatrix) {
        const Size winSize = director->getWinSize();
        const float scale = director->getContentScaleFactor();
        applyTargetProjection(Size(winSize.width * scale, winSize.height * scale));
    }

    // Shifts the viewport so that the texture's part of the full area falls on the texture. With a
    // full area of 1000 points at the origin, a viewport of 2000 pixels and a texture beginning at
    // x = 100, the result is (0 - 100) * 2 = -200. By default both origins are 0 and nothing
    // shifts.
    const float viewportX =
        (_fullRect.origin.x - _rtTextureRect.origin.x) * (_fullviewPort.size.width / _fullRect.size.width);
    const float viewportY =
        (_fullRect.origin.y - _rtTextureRect.origin.y) * (_fullviewPort.size.height / _fullRect.size.height);
    glViewport(static_cast<GLint>(viewportX), static_cast<GLint>(viewportY),
               static_cast<GLsizei>(_fullviewPort.size.width),
               static_cast<GLsizei>(_fullviewPort.size.height));

    // Read at drawing time and before the bind below: the target to return to may itself be
    // another framebuffer.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    bindCopyTextureClear();
}

void RenderTexture::onEnd() {
    if (!_FBO) return;
    Director* director = Director::getInstance();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    // Puts back the Director's viewport, since onBegin() replaced it with one sized for the
    // texture.
    director->setViewport();
    director->loadMatrix(MatrixStackType::PROJECTION, _oldProjMatrix);
    director->loadMatrix(MatrixStackType::MODELVIEW, _oldTransMatrix);
}

void RenderTexture::onClear() {
    // Without a target the clear would land in the frame being drawn.
    if (!_FBO) return;
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    // Clear values are global GL state. For each buffer named in the flags the old value is saved,
    // replaced and restored after the clear, so that other clears in the frame are unaffected; the
    // rest is left alone.
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(_clearStencil);
    }
    glClear(_clearFlags);
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) glClearDepthf(oldDepth);
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencil);
}

void RenderTexture::onClearDepth() {
    if (!_FBO) return;
    // Only the depth value is changed and restored, whatever _clearFlags holds.
    GLfloat oldDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepth);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    // Only the sprite is visited for the screen. The other children are visited in draw(), into
    // the texture, and only when _autoDraw is set.
    if (_sprite) _sprite->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MODELVIEW);
    setOrderOfArrival(0);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_autoDraw || !_FBO) return;
    begin();
    // Queued after begin() and before the children, so each automatic redraw first clears the
    // buffers chosen in _clearFlags.
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this] { onClear(); };
    renderer->addCommand(&_clearCommand);
    sortAllChildren();
    for (Node* child : _children) {
        // The sprite shows this very texture, and GL leaves the result undefined when a texture is
        // read while it is being drawn to.
        if (child != _sprite) child->visit(renderer, transform, flags);
    }
    end();
}

// Reads the pixels at once, so drawing that is still queued does not appear in the result. The
// caller owns the returned image, which is created with new and not autoreleased. glReadPixels
// makes the CPU wait for the GPU, which is costly within a frame.
Image* RenderTexture::newImage(bool flipImage) {
    if (!_texture) return nullptr;
    const Size& size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // Checked before the two buffers below are allocated, each of width * height * 4 bytes.
    if (!Image::isPixelBlockSizeAllowed(width, height, 4)) return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> read(rowBytes * static_cast<size_t>(height));
    std::vector<unsigned char> rows(read.size());

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    bindCopyTextureClear();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));

    const unsigned char* source = read.data();
    if (flipImage) {
        for (int row = 0; row < height; ++row) {
            // GL delivers the bottom row first, so flipping puts the top row first: of three rows,
            // row 0 goes to 2, row 1 stays and row 2 goes to 0.
            std::memcpy(rows.data() + static_cast<size_t>(height - row - 1) * rowBytes,
                        read.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
        }
        source = rows.data();
    }
    auto* image = new Image();
    image->initWithRawData(source, static_cast<ssize_t>(read.size()), width, height, 8);
    return image;
}

} // namespace kite
