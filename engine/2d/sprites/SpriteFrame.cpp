/*
 * Describes a rectangular part of a texture, with its offset, original size and rotation, and
 * keeps each measure in both points and pixels. The texture is either held directly or known by
 * file name and fetched from the texture cache when asked for. All creation paths end in the
 * five-argument initWithTexture, which takes pixels and derives the points; the setters update
 * both units together.
 */
#include "2d/sprites/SpriteFrame.h"

#include "2d/DirectorMetrics.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace {

// At a scale of 2, a rect at (10, 5) of size 32 x 16 becomes one at (20, 10) of size 64 x 32.
Rect toPixels(const Rect& rect, float scale) {
    return Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                rect.size.height * scale);
}

Rect toPoints(const Rect& rect, float scale) {
    return Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                rect.size.height / scale);
}

SpriteFrame* autoreleased(SpriteFrame* frame, bool initialised) {
    if (!initialised) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

} // namespace

// The rect is in points here, whereas the overload with rotation, offset and original size takes
// pixels.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    auto* frame = new SpriteFrame();
    return autoreleased(frame, frame->initWithTextureFilename(filename, rect));
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    return autoreleased(frame, frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* frame = new SpriteFrame();
    return autoreleased(frame, frame->initWithTexture(texture, rect));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    return autoreleased(frame, frame->initWithTexture(texture, rect, rotated, offset, originalSize));
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
    _texture = nullptr;
}

// Converts to pixels for the longer overload and passes the rect's own size as original size,
// which describes an untrimmed, unrotated image.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    const Rect rectInPixels = toPixels(rect, contentScaleFactor());
    return initWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect) {
    const Rect rectInPixels = toPixels(rect, contentScaleFactor());
    return initWithTextureFilename(filename, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    // Retained before the old one is released, so that passing the texture already held cannot
    // destroy it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // Otherwise getTexture could fall back to the file of an earlier init when the new texture is
    // null.
    _textureFilename.clear();

    // The points are computed once with the factor of this moment; a later change of the factor
    // does not reach them.
    const float scale = contentScaleFactor();
    _rectInPixels = rect;
    _rect = toPoints(rect, scale);
    _offsetInPixels = offset;
    _offset = offset / scale;
    _originalSizeInPixels = originalSize;
    _originalSize = originalSize / scale;
    _rotated = rotated;
    return true;
}

// Loads nothing, so true says nothing about whether the file exists. The name is stored last
// because initWithTexture clears it.
bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    initWithTexture(nullptr, rect, rotated, offset, originalSize);
    _textureFilename = filename;
    return true;
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    _rectInPixels = toPixels(rect, contentScaleFactor());
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    _rectInPixels = rectInPixels;
    _rect = toPoints(rectInPixels, contentScaleFactor());
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    _offsetInPixels = offset * contentScaleFactor();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / contentScaleFactor();
}

// A texture held directly wins over the file name. One found through the cache is not stored or
// retained by the frame, so each call asks the cache again.
Texture2D* SpriteFrame::getTexture() const {
    if (_texture) return _texture;
    if (_textureFilename.empty()) return nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(_textureFilename) : nullptr;
}

// Unlike initWithTexture this keeps the file name, so setting null makes getTexture go back to the
// file.
void SpriteFrame::setTexture(Texture2D* texture) {
    if (_texture == texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    // The name goes in first, since this init drops any texture; setTexture then adds the shared
    // one without clearing the name. Pixel values are copied, and the points follow from the
    // current scale factor.
    copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                  _originalSizeInPixels);
    copy->setTexture(_texture);
    copy->autorelease();
    return copy;
}

} // namespace kite
