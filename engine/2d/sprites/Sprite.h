#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/QuadCommand.h"
#include "renderer/TexturedQuad.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kite {

class Renderer;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A node that shows one rectangle of a texture as one quad kept in its own space. It draws
// itself with a quad command (self-rendering), or, while a sprite batch node holds it, owns one
// slot of the batch node's atlas and writes its quad there, transformed into the batch node's
// space, whenever it is dirty.
class Sprite : public Node, public TextureProtocol {
public:
    // The atlas index of a sprite without a slot.
    static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;
    // The texture-cache key of the white texture shown without a texture.
    static constexpr const char* WHITE_TEXTURE_KEY = "/cc_2x2_white_image";

    // Autoreleased; null when the initialiser fails.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // The frame of that name in the sprite frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    Sprite();
    ~Sprite() override;

    // Null while self-rendering.
    virtual SpriteBatchNode* getBatchNode() const;
    // Non-null: batched, in the batch node's atlas. Null: self-rendering again.
    virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);

    // The texture cache's texture for the file, shown whole; nothing changes when none loads.
    virtual void setTexture(const std::string& filename);
    // Null shows the white 2 x 2 texture. Ignored while batched: the batch node's texture rules.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override;

    // Points. The untrimmed size becomes the content size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Stores the rectangle only.
    virtual void setVertexRect(const Rect& rect);

    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setDisplayFrame(SpriteFrame* newFrame);
    // Same rectangle, texture and offset.
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of what the sprite shows, in pixels.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const;
    virtual SpriteFrame* displayFrame() const;
    // The frame at the index of the animation of that name in the animation cache.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    // Dirty: the quad must be written into the atlas at the next updateTransform.
    virtual bool isDirty() const;
    virtual void setDirty(bool dirty);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // A null texture with the rectangle forms shows the white texture.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    // False when the texture cache cannot load the file.
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // Texture coordinates of the rectangle (points) in the texture in use, flips applied.
    virtual void computeTextureCoords(const Rect& rect);
    // Blend function and opacity-modifies-RGB from the texture's premultiplication.
    virtual void refreshBlendFunc();
    // Marks this sprite and its sprite ancestors below the batch node for reordering.
    virtual void markReorderUpToBatch();
    // Dirty (and recursive dirty) := value here, true on every sprite below.
    virtual void markDirtyRecursively(bool value);

    // "<Sprite | Tag = %d, TextureID = %d>".
    std::string getDescription() const override;

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool ignore) override;
    using Node::getPosition;

    // While batched, sprite children join the batch node's atlas.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    // Self-rendering only: queues the quad command when the sprite is inside the window.
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Batched only: rewrites the atlas slot when dirty, then passes the call on.
    void updateTransform() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    bool init() override;
    void updateColor() override;

    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // Points.
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Lower-left corner of the drawn rectangle inside the content box, points.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    // Local space while self-rendering, the batch node's space while batched.
    const TexturedQuad& getQuad() const { return _quad; }
    // Node-to-batch-node transform of the last updateTransform.
    const Mat4& getTransformToBatch() const { return _transformToBatch; }
    const QuadCommand& getQuadCommand() const { return _quadCommand; }
    // Set by updateTransform when this sprite or a batched sprite ancestor is invisible.
    bool isShouldBeHidden() const { return _shouldBeHidden; }

protected:
    // Vertex positions in local space, from the offset position and the rectangle size.
    void setSelfRenderingVertices();
    // Runs after each of the transform setters.
    void markTransformChanged();

    // What a self-rendering sprite's move and draw read, first; the batched state after.
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _insideBounds = true;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    QuadCommand _quadCommand;
    TexturedQuad _quad;
    Rect _rect;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;

    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
};

} // namespace kite
