#pragma once

#include "base/Clonable.h"
#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

#include <string>

namespace kite {

class Texture2D;

// One image inside a texture: a rectangle, possibly trimmed of transparent borders and possibly
// stored rotated by 90 degrees, with the offset and untrimmed size needed to draw it where the
// untrimmed image would have been. Every measure is kept in points and in pixels (pixels =
// points x the Director's content scale factor, read when converting).
class SpriteFrame : public Ref, public Clonable {
public:
    // Rectangle in points; not rotated, no offset, untrimmed size = the rectangle's size.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // Everything in pixels.
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // Rectangle in points.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // Everything in pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;

    // The texture forms retain the texture and leave the file name empty; the file-name forms keep
    // the name and no texture. The short forms take the rectangle in points, the long ones pixels.
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize);

    const Rect& getRect() const { return _rect; }
    // Also recomputes the pixel rectangle.
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    // Also recomputes the points rectangle.
    void setRectInPixels(const Rect& rectInPixels);

    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    const Vec2& getOffset() const { return _offset; }
    // Also recomputes the pixel offset.
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    // Also recomputes the points offset.
    void setOffsetInPixels(const Vec2& offsetInPixels);

    const Size& getOriginalSize() const { return _originalSize; }
    // Points only: the pixel size is left as it is.
    void setOriginalSize(const Size& sizeInPoints) { _originalSize = sizeInPoints; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    // Pixels only.
    void setOriginalSizeInPixels(const Size& sizeInPixels) { _originalSizeInPixels = sizeInPixels; }

    // The held texture; else, for a frame made from a file name, the texture cache's texture for
    // that file (not kept in the frame); else null.
    Texture2D* getTexture() const;
    // Retains the new texture and releases the old one.
    void setTexture(Texture2D* texture);
    // The file name of a frame made from one; empty otherwise.
    const std::string& getTextureFilename() const { return _textureFilename; }

    // A new autoreleased frame with the same file name, pixel measures, rotation and texture.
    SpriteFrame* clone() const override;

protected:
    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
};

} // namespace kite
