#pragma once

#include "core/Node.h"
#include "math/Geometry.h"

#include <string>

namespace kite {

class Renderer;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;

namespace extension {

// Shows an image at any size without distorting its borders: four cap insets cut the image
// (a whole texture or a sprite frame's region) into a 3 x 3 grid. On resize the corners keep
// their size, the top and bottom edges stretch horizontally, the left and right edges
// vertically, and the centre both ways.
//
// Cap insets are a rectangle: origin = left and top inset, size = the centre region; all zero
// means the middle third. The nine pieces are sprites, children of this node; the batch node
// only carries the texture and is a child too.
class Scale9Sprite : public Node {
public:
    // Autoreleased; null when the init fails.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // Logs "Could not allocate Scale9Sprite()" when it fails.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);

    Scale9Sprite();
    ~Scale9Sprite() override;

    // A copy over the same image with other insets; autoreleased.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets);

    // Marks the layout dirty.
    void setContentSize(const Size& size) override;
    using Node::visit;
    // Lays the pieces out first when the layout is dirty.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // These do nothing without a batch node.
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    // An empty node.
    bool init() override;

    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    // False for an unknown frame name.
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name);
    // Always true: without a batch node the node is empty.
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                   const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    // Slices the image anew; false (and no batch node, no pieces) for a null batch node. A zero
    // rect means the whole texture.
    virtual bool updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets);
    // Slices the frame with the middle third; the four insets become 0.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);

    virtual Size getOriginalSize() const;
    virtual Size getPreferredSize();
    // Sets the content size too.
    virtual void setPreferredSize(const Size& size);
    virtual Rect getCapInsets();
    // Slices anew and keeps the content size.
    virtual void setCapInsets(const Rect& capInsets);
    virtual float getInsetLeft();
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop();
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight();
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom();
    virtual void setInsetBottom(float insetBottom);

    SpriteBatchNode* getSliceBatchNode() const { return _sliceBatchNode; }
    const Rect& getSourceRect() const { return _sourceRect; }
    bool isSourceRotated() const { return _sourceRotated; }
    const Rect& getEffectiveCapInsets() const { return _effectiveCapInsets; }
    bool isLayoutDirty() const { return _layoutDirty; }
    // Whether an init ran (a sprite made bare by a script does nothing in the binding's rows).
    bool isInitialised() const { return _initialised; }

    // The pieces; null until sliced.
    Sprite* getTopLeftSlice() const { return _topLeftSlice; }
    Sprite* getTopSlice() const { return _topSlice; }
    Sprite* getTopRightSlice() const { return _topRightSlice; }
    Sprite* getLeftSlice() const { return _leftSlice; }
    Sprite* getCentreSlice() const { return _centreSlice; }
    Sprite* getRightSlice() const { return _rightSlice; }
    Sprite* getBottomLeftSlice() const { return _bottomLeftSlice; }
    Sprite* getBottomSlice() const { return _bottomSlice; }
    Sprite* getBottomRightSlice() const { return _bottomRightSlice; }

protected:
    // Positions and scales the pieces for the content size.
    void layoutSlices();
    // Cap insets from the four inset fields, then setCapInsets.
    void applyInsets();
    void releaseSlices();

    bool _slicesBuilt = false;
    bool _initialised = false;
    Rect _sourceRect;
    bool _sourceRotated = false;
    Rect _effectiveCapInsets;
    bool _layoutDirty = false;
    SpriteBatchNode* _sliceBatchNode = nullptr;
    Sprite* _topLeftSlice = nullptr;
    Sprite* _topSlice = nullptr;
    Sprite* _topRightSlice = nullptr;
    Sprite* _leftSlice = nullptr;
    Sprite* _centreSlice = nullptr;
    Sprite* _rightSlice = nullptr;
    Sprite* _bottomLeftSlice = nullptr;
    Sprite* _bottomSlice = nullptr;
    Sprite* _bottomRightSlice = nullptr;
    bool _opacityModifyRGB = false;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
};

} // namespace extension
} // namespace kite
