/*
 * Cuts the image into nine sprites and arranges them for the current size. updateWithBatchNode
 * drops the old pieces, works out the source rect and insets, and creates one sprite for each grid
 * cell; it ends with the layout marked dirty. layoutSlices later reads the sizes of those sprites
 * to scale and place them. Regions are measured from the top of the image, but positions from the
 * bottom of the node. The colour and opacity setters need a batch node to be in place.
 */
#include "2d/nodes/Scale9Sprite.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "math/AffineTransform.h"
#include "renderer/Texture2D.h"

namespace kite::extension {

namespace {

// A quarter turn, as the sprite-sheet format rotates frames.
constexpr float kQuarterTurn = 1.5707964f;

// Where a region of the image lies in the texture; rotated images are stored turned a
// quarter turn, so the region's origin moves while it keeps its unrotated size.
Rect textureRectFor(const Rect& region, const Rect& image, bool rotated) {
    if (!rotated)
        return Rect(image.origin.x + region.origin.x, image.origin.y + region.origin.y, region.size.width,
                    region.size.height);
    // The turn moves the image's y extent to the negative side of x, and the shift by the image
    // height brings it back. For an image at (10, 20) of size 30 x 12, the region (0, 0, 10, 4)
    // spans x 18 to 22 and y 20 to 30 in the texture, so the result is origin (18, 20) with the
    // size still 10 x 4.
    AffineTransform t = AffineTransformTranslate(AffineTransform::IDENTITY,
                                                 image.size.height + image.origin.x, image.origin.y);
    t = AffineTransformRotate(t, kQuarterTurn);
    const Rect turned = RectApplyAffineTransform(region, t);
    return Rect(turned.origin, region.size);
}

// Scale that stretches a centre of that extent to the wanted one; a centre of no extent
// collapses to 0 rather than dividing by zero.
float stretch(float wanted, float centre) {
    return centre != 0.0f ? wanted / centre : 0.0f;
}

} // namespace

void Scale9Sprite::releaseSlices() {
    // Holds the addresses of the members, so that each one is also set to null; a second call then
    // finds nothing to release.
    Sprite** slices[] = {&_topLeftSlice, &_topSlice,        &_topRightSlice, &_leftSlice,       &_centreSlice,
                         &_rightSlice,   &_bottomLeftSlice, &_bottomSlice,   &_bottomRightSlice};
    for (Sprite** slice : slices) {
        if (*slice != nullptr) (*slice)->release();
        *slice = nullptr;
    }
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                       const Rect& capInsets) {
    // Read before the rebuild so that the new sprites can be given the same look at the end.
    const uint8_t opacity = getOpacity();
    const Color3B color = getColor();

    // Takes out every child, the batch node included. When the same batch node is passed again, as
    // setCapInsets does, the reference held in _sliceBatchNode keeps it alive until it is added
    // back below.
    removeAllChildrenWithCleanup(true);
    releaseSlices();

    if (batchNode != _sliceBatchNode) {
        if (batchNode != nullptr) batchNode->retain();
        if (_sliceBatchNode != nullptr) _sliceBatchNode->release();
        _sliceBatchNode = batchNode;
    }
    // Leaving here keeps the source rect, insets and sizes of the previous image.
    if (_sliceBatchNode == nullptr) return false;

    _sliceBatchNode->removeAllChildrenWithCleanup(true);
    _capInsets = capInsets;
    _sourceRotated = rotated;

    Texture2D* texture = _sliceBatchNode->getTexture();
    // A copy is needed: setCapInsets passes _sourceRect itself as rect, and that member is
    // assigned below.
    Rect image = rect;
    if (image.equals(Rect::ZERO)) {
        const Size textureSize = texture != nullptr ? texture->getContentSize() : Size::ZERO;
        image = Rect(0.0f, 0.0f, textureSize.width, textureSize.height);
    }
    _sourceRect = image;
    _originalSize = image.size;
    _preferredSize = image.size;

    const float w = image.size.width;
    const float h = image.size.height;
    _effectiveCapInsets = capInsets;
    // _capInsets keeps what the caller asked for, zero included, while this holds the cut really
    // used: a 30 x 60 image gets (10, 20, 10, 20).
    if (_effectiveCapInsets.equals(Rect::ZERO)) _effectiveCapInsets = Rect(w / 3, h / 3, w / 3, h / 3);

    const float l = _effectiveCapInsets.origin.x;
    const float t = _effectiveCapInsets.origin.y;
    const float cw = _effectiveCapInsets.size.width;
    const float ch = _effectiveCapInsets.size.height;
    // Right and bottom are what the left or top inset and the centre leave over: a 30 x 30 image
    // with insets (5, 6, 18, 16) has r = 7 and b = 8.
    const float r = w - (l + cw);
    const float b = h - (t + ch);

    struct Piece {
        Sprite** slot;
        Rect region;
        int z;
    };
    // The z values put the edges above the centre and the corners above both.
    const Piece pieces[] = {
        {&_centreSlice, Rect(l, t, cw, ch), 0},
        {&_topSlice, Rect(l, 0, cw, t), 1},
        {&_bottomSlice, Rect(l, t + ch, cw, b), 1},
        {&_leftSlice, Rect(0, t, l, ch), 1},
        {&_rightSlice, Rect(l + cw, t, r, ch), 1},
        {&_topLeftSlice, Rect(0, 0, l, t), 2},
        {&_topRightSlice, Rect(l + cw, 0, r, t), 2},
        {&_bottomLeftSlice, Rect(0, t + ch, l, b), 2},
        {&_bottomRightSlice, Rect(l + cw, t + ch, r, b), 2},
    };
    for (const Piece& piece : pieces) {
        Sprite* sprite =
            Sprite::createWithTexture(texture, textureRectFor(piece.region, image, rotated), rotated);
        // The slot stays null for a piece that could not be made, which layoutSlices checks for.
        if (sprite == nullptr) continue;
        sprite->retain();
        *piece.slot = sprite;
        addChild(sprite, piece.z);
    }

    setContentSize(image.size);
    addChild(_sliceBatchNode);

    // Skipped on the first build, when there is no earlier look to carry over. It has to follow
    // the batch node assignment, as both setters return early without one.
    if (_slicesBuilt) {
        setOpacity(opacity);
        setColor(color);
    }
    _slicesBuilt = true;
    return true;
}

void Scale9Sprite::layoutSlices() {
    // The four corners and the centre supply the measurements, so without one of them nothing is
    // moved. The edge pieces are optional and are tested one by one below.
    if (_topLeftSlice == nullptr || _topRightSlice == nullptr || _bottomRightSlice == nullptr ||
        _bottomLeftSlice == nullptr || _centreSlice == nullptr)
        return;

    const Size& size = _contentSize;
    const Size& centre = _centreSlice->getContentSize();
    // What the corners leave for the centre. With 30 x 30 sliced at (5, 6, 18, 16) and a content
    // size of 100 x 50, this is 100 - 5 - 7 = 88 wide and 50 - 6 - 8 = 36 high, giving scales of
    // 88 / 18 and 36 / 16.
    const float sizableWidth =
        size.width - _topLeftSlice->getContentSize().width - _topRightSlice->getContentSize().width;
    const float sizableHeight =
        size.height - _topLeftSlice->getContentSize().height - _bottomRightSlice->getContentSize().height;

    const float scaleX = stretch(sizableWidth, centre.width);
    const float scaleY = stretch(sizableHeight, centre.height);
    _centreSlice->setScaleX(scaleX);
    _centreSlice->setScaleY(scaleY);

    // Taken from the scale rather than from the sizable extent, so a centre of no width counts as
    // 0 and the right column sits directly against the left one.
    const float rescaledWidth = centre.width * scaleX;
    const float rescaledHeight = centre.height * scaleY;
    const float leftWidth = _bottomLeftSlice->getContentSize().width;
    const float bottomHeight = _bottomLeftSlice->getContentSize().height;

    Sprite* all[] = {_bottomLeftSlice, _bottomRightSlice, _topLeftSlice, _topRightSlice, _leftSlice,
                     _rightSlice,      _topSlice,         _bottomSlice,  _centreSlice};
    // With the anchor at zero, each position below is the lower left corner of its piece.
    for (Sprite* slice : all)
        if (slice != nullptr) slice->setAnchorPoint(Vec2::ZERO);

    // In the 100 x 50 example right is 5 + 88 = 93 and top is 8 + 36 = 44, so the 7 x 6 top right
    // corner ends exactly at (100, 50).
    const float right = leftWidth + rescaledWidth;
    const float top = bottomHeight + rescaledHeight;
    _bottomLeftSlice->setPosition(Vec2(0, 0));
    _bottomRightSlice->setPosition(Vec2(right, 0));
    _topLeftSlice->setPosition(Vec2(0, top));
    _topRightSlice->setPosition(Vec2(right, top));
    if (_leftSlice != nullptr) {
        _leftSlice->setPosition(Vec2(0, bottomHeight));
        _leftSlice->setScaleY(scaleY);
    }
    if (_rightSlice != nullptr) {
        _rightSlice->setPosition(Vec2(right, bottomHeight));
        _rightSlice->setScaleY(scaleY);
    }
    if (_bottomSlice != nullptr) {
        _bottomSlice->setPosition(Vec2(leftWidth, 0));
        _bottomSlice->setScaleX(scaleX);
    }
    if (_topSlice != nullptr) {
        _topSlice->setPosition(Vec2(leftWidth, top));
        _topSlice->setScaleX(scaleX);
    }
    _centreSlice->setPosition(Vec2(leftWidth, bottomHeight));
}

void Scale9Sprite::setOpacity(uint8_t opacity) {
    // The test comes before the Node call, so without a batch node the node's own opacity stays
    // unchanged too.
    if (_sliceBatchNode == nullptr) return;
    Node::setOpacity(opacity);
    for (Node* child : _sliceBatchNode->getChildren()) child->setOpacity(opacity);
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    if (_sliceBatchNode == nullptr) return;
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* child : _sliceBatchNode->getChildren()) child->updateDisplayedOpacity(parentOpacity);
}

void Scale9Sprite::setColor(const Color3B& color) {
    if (_sliceBatchNode == nullptr) return;
    Node::setColor(color);
    for (Node* child : _sliceBatchNode->getChildren()) child->setColor(color);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    if (_sliceBatchNode == nullptr) return;
    Node::updateDisplayedColor(parentColor);
    for (Node* child : _sliceBatchNode->getChildren()) child->updateDisplayedColor(parentColor);
}

void Scale9Sprite::setOpacityModifyRGB(bool value) {
    if (_sliceBatchNode == nullptr) return;
    _opacityModifyRGB = value;
    for (Node* child : _sliceBatchNode->getChildren()) child->setOpacityModifyRGB(value);
}

// Reports the value last stored by setOpacityModifyRGB, and false before that; a call made without
// a batch node stores nothing.
bool Scale9Sprite::isOpacityModifyRGB() const {
    return _opacityModifyRGB;
}

} // namespace kite::extension
