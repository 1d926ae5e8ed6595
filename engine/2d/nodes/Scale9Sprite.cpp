/*
 * Builds a nine-piece stretchable sprite from a file, a sprite frame or a batch node, and handles
 * its size and insets. The create functions wrap an init overload, and the inits all funnel into
 * the four-argument initWithBatchNode, which has updateWithBatchNode cut the image. Changing
 * insets or the frame cuts it again at once, whereas changing the size only marks the layout
 * dirty. The next visit then places the pieces, so several size changes between two frames cost
 * one layout.
 */
#include "2d/nodes/Scale9Sprite.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"

namespace kite::extension {

namespace {

// How many quads a batch node of nine pieces needs.
constexpr ssize_t kSliceCapacity = 9;

} // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleased<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, rect); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* sprite =
        createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    // The init returns false only when the frame cache does not know the name, so that is the
    // usual reason for a null here.
    if (sprite == nullptr) kite::log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite::Scale9Sprite() = default;

// Gives back the references this node took on the pieces and the batch node in
// updateWithBatchNode; they are separate from the child list.
Scale9Sprite::~Scale9Sprite() {
    releaseSlices();
    if (_sliceBatchNode != nullptr) _sliceBatchNode->release();
}

// The copy takes the source rect and its rotation but not the content size: slicing gives it the
// size of the source image. Without a batch node here the copy is an empty node.
Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) {
    // The batch node is a child of this node: the copy gets its own over the same texture, so
    // that no node has two parents.
    SpriteBatchNode* batchNode = nullptr;
    if (_sliceBatchNode != nullptr)
        batchNode = SpriteBatchNode::createWithTexture(_sliceBatchNode->getTexture(), kSliceCapacity);
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
        return s->initWithBatchNode(batchNode, _sourceRect, _sourceRotated, capInsets);
    });
}

bool Scale9Sprite::init() {
    return initWithBatchNode(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    SpriteBatchNode* batchNode = SpriteBatchNode::create(file, kSliceCapacity);
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

// A null frame still succeeds and gives an empty node, unlike an unknown name in
// initWithSpriteFrameName, which fails the init.
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (spriteFrame == nullptr) return initWithBatchNode(nullptr, Rect::ZERO, capInsets);
    SpriteBatchNode* batchNode =
        SpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kSliceCapacity);
    return initWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    // With a null batch node slicing is skipped altogether and the init still returns true, so a
    // caller cannot tell an empty node from the result alone.
    if (batchNode != nullptr) updateWithBatchNode(batchNode, rect, rotated, capInsets);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _layoutDirty = true;
    _initialised = true;
    return true;
}

// Null is accepted: the batch node and the pieces are dropped and the node shows nothing until it
// is given another frame.
void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    SpriteBatchNode* batchNode = nullptr;
    if (spriteFrame != nullptr)
        batchNode = SpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kSliceCapacity);
    const Rect rect = spriteFrame != nullptr ? spriteFrame->getRect() : Rect::ZERO;
    const bool rotated = spriteFrame != nullptr && spriteFrame->isRotated();
    updateWithBatchNode(batchNode, rect, rotated, Rect::ZERO);
    // The fields are written directly rather than through the setters, since each setter would
    // slice the image again.
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _layoutDirty = true;
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The layout has to come before Node::visit, which goes on to the children; otherwise the
    // pieces would be drawn with the positions and scales of the old size.
    if (_layoutDirty) {
        layoutSlices();
        _layoutDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

Size Scale9Sprite::getOriginalSize() const {
    return _originalSize;
}

Size Scale9Sprite::getPreferredSize() {
    return _preferredSize;
}

// The preferred size is only remembered here; the layout works from the content size. Slicing anew
// sets both back to the size of the source image.
void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferredSize = size;
}

Rect Scale9Sprite::getCapInsets() {
    return _capInsets;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // Slicing resets the content size to that of the source image, so the current size is copied
    // first and put back afterwards. The batch node, source rect and rotation are passed in
    // unchanged, so only the cut lines move.
    const Size contentSize = _contentSize;
    updateWithBatchNode(_sliceBatchNode, _sourceRect, _sourceRotated, capInsets);
    setContentSize(contentSize);
}

float Scale9Sprite::getInsetLeft() {
    return _insetLeft;
}

// Like the other three inset setters, this slices the image at once, so setting all four rebuilds
// the nine pieces four times. setCapInsets does it in one pass but leaves these four fields as
// they are.
void Scale9Sprite::setInsetLeft(float insetLeft) {
    _insetLeft = insetLeft;
    applyInsets();
}

float Scale9Sprite::getInsetTop() {
    return _insetTop;
}

void Scale9Sprite::setInsetTop(float insetTop) {
    _insetTop = insetTop;
    applyInsets();
}

float Scale9Sprite::getInsetRight() {
    return _insetRight;
}

void Scale9Sprite::setInsetRight(float insetRight) {
    _insetRight = insetRight;
    applyInsets();
}

float Scale9Sprite::getInsetBottom() {
    return _insetBottom;
}

void Scale9Sprite::setInsetBottom(float insetBottom) {
    _insetBottom = insetBottom;
    applyInsets();
}

// Turns distances from the four edges into an origin and a centre size. For a 30 x 30 source with
// left 5, top 6, right 7 and bottom 8 the result is origin (5, 6) and size 18 x 16. With all four
// at 0 the rect stays zero, which slicing reads as the middle third, not as a centre covering the
// whole image.
void Scale9Sprite::applyInsets() {
    Rect insets = Rect::ZERO;
    if (_insetLeft != 0.0f || _insetTop != 0.0f || _insetRight != 0.0f || _insetBottom != 0.0f)
        insets = Rect(_insetLeft, _insetTop, _sourceRect.size.width - _insetLeft - _insetRight,
                      _sourceRect.size.height - _insetTop - _insetBottom);
    setCapInsets(insets);
}

} // namespace kite::extension
