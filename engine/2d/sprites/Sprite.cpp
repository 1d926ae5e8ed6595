/*
 * Sets up a sprite's texture, rectangle, colours and batching state, and turns them into the four
 * corners of its quad. The creators hand an initialiser to createAutoreleased, and the
 * initialisers funnel into the three-argument initWithTexture. Later changes of file, frame or
 * flip meet in the three-argument setTextureRect, which derives content size, texture coordinates
 * and offset. From there a self-rendering sprite gets its vertices at once, while a batched one is
 * only marked dirty. The batch node pointer therefore decides which texture is measured and when
 * positions are written.
 */
#include "2d/sprites/Sprite.h"

#include "2d/DirectorMetrics.h"
#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/CreateAutoreleased.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include <new>
#include <utility>

namespace kite {

namespace {

TextureCache* textureCache() {
    return Director::getInstance()->getTextureCache();
}

Rect scaled(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                rect.size.height * factor);
}

// The white 2 x 2 texture, made once and then found in the texture cache.
Texture2D* whiteTexture() {
    TextureCache* cache = textureCache();
    if (!cache) return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(Sprite::WHITE_TEXTURE_KEY)) return texture;
    // Two by two pixels of four 8-bit channels make 16 bytes, and 0xFF in each gives opaque white.
    unsigned char pixels[16];
    for (unsigned char& byte : pixels) byte = 0xFF;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false))
        texture = cache->addImage(image, Sprite::WHITE_TEXTURE_KEY);
    // The image came from new, so this function has to drop that reference whether or not a
    // texture was made.
    image->release();
    return texture;
}

} // namespace

// Creators

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>([](Sprite* sprite) { return sprite->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return createAutoreleased<Sprite>([&](Sprite* sprite) { return sprite->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite* sprite) { return sprite->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleased<Sprite>([&](Sprite* sprite) { return sprite->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createAutoreleased<Sprite>(
        [&](Sprite* sprite) { return sprite->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return nullptr;
    return createAutoreleased<Sprite>(
        [&](Sprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (_texture) _texture->release();
    _texture = nullptr;
}

// Initialisers

bool Sprite::init() {
    // Even an empty sprite takes the texture path, so it has a shader, the white texture and a
    // valid quad of size 0 x 0.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Without a texture the sprite shows the white texture at size 0 x 0.
    const Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    bool result = false;
    if (Node::init()) {
        // This must be null before the calls below: setTexture ignores its argument while a batch
        // node is set, and setTextureRect would mark the sprite dirty instead of computing its
        // vertices.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);

        _opacityModifyRGB = true;
        // These are starting values. When setTexture below takes on a new texture,
        // refreshBlendFunc replaces the blend function and the opacity flag to match it.
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;

        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;

        _quad = TexturedQuad();
        const Color4B white(255, 255, 255, 255);
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;

        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        // The texture goes first, because computeTextureCoords divides by its pixel size and
        // returns without coordinates when there is none.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // The flags are raised last because setBatchNode(nullptr) has just cleared both of them.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithFile(const std::string& filename) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    // A frame name that the cache does not know arrives here as null.
    if (!spriteFrame) return false;
    // This pass sets up the node and the texture with the bare rectangle. setSpriteFrame then lays
    // it out again with the frame's offset, rotation and untrimmed size.
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return result;
}

// Texture and blending

void Sprite::setTexture(const std::string& filename) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    // A file that loads no texture leaves the sprite as it was.
    if (!texture) return;
    setTexture(texture);
    // The one-argument form also clears the rotation and makes the image's size the content size,
    // so nothing of the old rectangle is kept.
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    // The replacement comes before the comparison below. The white texture is found again in the
    // cache, so a second null matches the current texture and changes nothing.
    if (!texture) texture = whiteTexture();
    // While batched the batch node's texture rules.
    if (_batchNode) return;
    if (_texture == texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // A blend function chosen with setBlendFunc is overwritten here when the texture changes, so
    // it has to be set after the texture.
    refreshBlendFunc();
    drawingChanged();
}

Texture2D* Sprite::getTexture() const {
    return _texture;
}

void Sprite::refreshBlendFunc() {
    // Premultiplied pixels already carry their alpha in the colour, so the vertex colour must be
    // scaled by the opacity as well. Without a texture the sprite counts as not premultiplied.
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    drawingChanged();
}

const BlendFunc& Sprite::getBlendFunc() const {
    return _blendFunc;
}

// Texture rectangle

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    // The content size and the stored rectangle must both be new before the offset below is worked
    // out from their difference.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    computeTextureCoords(rect);

    // The frame's offset is measured between centres, so a flip only changes its sign. It becomes
    // a lower-left corner by adding half the trimmed space: content 100 wide, rectangle 60 wide
    // and offset 5 give 5 + 20 = 25, or -5 + 20 = 15 when flipped in x.
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    _offsetPosition.x = relative.x + (_contentSize.width - _rect.size.width) * 0.5f;
    _offsetPosition.y = relative.y + (_contentSize.height - _rect.size.height) * 0.5f;

    // A batched quad is in the batch node's space, so local vertices would be wrong there; the
    // dirty flag leaves the writing to updateTransform.
    if (_batchNode)
        setDirty(true);
    else
        setSelfRenderingVertices();
}

void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
    drawingChanged();
}

void Sprite::setSelfRenderingVertices() {
    // The quad covers the trimmed rectangle, not the content box: an offset of 25 and a width of
    // 60 run from x 25 to x 85.
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
    drawingChanged();
}

void Sprite::computeTextureCoords(const Rect& rect) {
    // Rectangles are in points but texture sizes are in pixels. At a scale factor of 2, a
    // rectangle 32 points wide is 64 pixels, a quarter of a texture 256 pixels wide.
    const Rect pixels = scaled(rect, contentScaleFactor());
    Texture2D* texture = _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture;
    if (!texture) return;
    const auto width = static_cast<float>(texture->getPixelsWide());
    const auto height = static_cast<float>(texture->getPixelsHigh());

    // A rotated frame lies on its side in the texture, so its width runs along the texture's
    // height: a 40 x 20 rectangle covers 20 pixels across and 40 down at scale factor 1.
    if (_rectRotated) {
        float left = pixels.origin.x / width;
        float right = (pixels.origin.x + pixels.size.height) / width;
        float top = pixels.origin.y / height;
        float bottom = (pixels.origin.y + pixels.size.width) / height;
        // The sprite's horizontal direction follows the texture's vertical one here, so a flip in
        // x swaps top and bottom, and a flip in y swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        float left = pixels.origin.x / width;
        float right = (pixels.origin.x + pixels.size.width) / width;
        float top = pixels.origin.y / height;
        float bottom = (pixels.origin.y + pixels.size.height) / height;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // The rectangle's origin is its top edge in the texture, so the lower corners of the quad
        // take the larger vertical coordinate.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
    drawingChanged();
}

void Sprite::setFlippedX(bool flippedX) {
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    // The current content size is passed back in because the one-argument form would shrink it to
    // the trimmed rectangle. The call works out both the mirrored offset and the swapped texture
    // coordinates.
    const Size size = _contentSize;
    setTextureRect(_rect, _rectRotated, size);
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    const Size size = _contentSize;
    setTextureRect(_rect, _rectRotated, size);
}

// Frames

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    // A name that the sprite frame cache does not know ends here as null, and the sprite keeps
    // showing its old frame.
    if (!newFrame) return;
    // The offset is stored first because setTextureRect, called at the end, reads it to place the
    // quad.
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();
    Texture2D* texture = newFrame->getTexture();
    if (texture != _texture) setTexture(texture);
    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
}

void Sprite::setDisplayFrame(SpriteFrame* newFrame) {
    setSpriteFrame(newFrame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    Texture2D* texture = frame->getTexture();
    // Textures are compared by their GL names, with 0 standing for none, so two texture objects
    // with the same name count as equal. Rotation and untrimmed size are not compared.
    const GLuint frameName = texture ? texture->getName() : 0;
    const GLuint ownName = _texture ? _texture->getName() : 0;
    return frame->getRect().equals(_rect) && frameName == ownName &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    const float factor = contentScaleFactor();
    // The members are in points, so each length is scaled up: a rectangle 50 points wide becomes
    // 100 pixels at a factor of 2. The content size goes in as the untrimmed size, which keeps the
    // trimming in the new frame.
    return SpriteFrame::createWithTexture(
        _texture, scaled(_rect, factor), _rectRotated,
        Vec2(_unflippedOffsetPositionFromCenter.x * factor, _unflippedOffsetPositionFromCenter.y * factor),
        Size(_contentSize.width * factor, _contentSize.height * factor));
}

SpriteFrame* Sprite::getDisplayFrame() const {
    return getSpriteFrame();
}

SpriteFrame* Sprite::displayFrame() const {
    return getSpriteFrame();
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) return;
    const auto& frames = animation->getFrames();
    // The sign is tested before the cast, since -1 as size_t would be a huge number. An index out
    // of range leaves the sprite as it was.
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size()) return;
    AnimationFrame* frame = frames.at(static_cast<size_t>(frameIndex));
    if (frame) setSpriteFrame(frame->getSpriteFrame());
}

// Batching

SpriteBatchNode* Sprite::getBatchNode() const {
    return _batchNode;
}

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode) {
    _batchNode = spriteBatchNode;
    if (_batchNode) {
        _transformToBatch = Mat4::IDENTITY;
        // The atlas pointer is only borrowed: it is not retained here, and the destructor does not
        // release it. The slot index is not chosen here either; it is set through setAtlasIndex.
        _textureAtlas = _batchNode->getTextureAtlas();
        drawingChanged();
        return;
    }
    // Leaving the batch forgets the slot but does not free it in the atlas.
    _atlasIndex = INDEX_NOT_INITIALIZED;
    _textureAtlas = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    // While batched, the quad's vertices were in the batch node's space; drawing alone needs them
    // in local space again.
    setSelfRenderingVertices();
}

bool Sprite::isDirty() const {
    return _dirty;
}

void Sprite::setDirty(bool dirty) {
    _dirty = dirty;
    // Only raising the flag reports a change; clearing it leaves nothing new to draw.
    if (dirty) drawingChanged();
}

// Colour

void Sprite::updateColor() {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // With an opacity of 128, a red of 200 becomes 128 / 255 x 200, about 100.4, and the cast
        // cuts it to 100. The alpha itself stays 128.
        const float factor = static_cast<float>(_displayedOpacity) / 255.0f;
        color.r = static_cast<uint8_t>(factor * static_cast<float>(color.r));
        color.g = static_cast<uint8_t>(factor * static_cast<float>(color.g));
        color.b = static_cast<uint8_t>(factor * static_cast<float>(color.b));
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    drawingChanged();

    if (!_batchNode) return;
    // Without a slot there is nowhere to write yet, so the colour waits with the dirty flag. With
    // one, the quad is copied into the atlas at once, using the vertices it already has.
    if (_atlasIndex == INDEX_NOT_INITIALIZED)
        setDirty(true);
    else if (_textureAtlas)
        _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

void Sprite::setOpacityModifyRGB(bool value) {
    if (_opacityModifyRGB == value) return;
    _opacityModifyRGB = value;
    // The quad's colours were computed under the old flag, so they are worked out again.
    updateColor();
}

bool Sprite::isOpacityModifyRGB() const {
    return _opacityModifyRGB;
}

std::string Sprite::getDescription() const {
    // The texture is chosen as in computeTextureCoords: the atlas's while batched, the sprite's
    // own otherwise. The ID printed is 0 when there is none.
    Texture2D* texture = _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

} // namespace kite
