// Sprite: transform setters, batched children, updateTransform and drawing.

#include "2d/sprites/Sprite.h"

#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteOrder.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>

namespace kite {

// Transform setters

void Sprite::markTransformChanged() {
    if (_recursiveDirty) return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty()) markDirtyRecursively(true);
}

void Sprite::markDirtyRecursively(bool value) {
    _recursiveDirty = value;
    setDirty(value);
    for (size_t i = 0; i < _children.size(); ++i)
        if (auto* sprite = dynamic_cast<Sprite*>(childAt(i))) sprite->markDirtyRecursively(true);
}

void Sprite::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    markTransformChanged();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markTransformChanged();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markTransformChanged();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markTransformChanged();
}

void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    markTransformChanged();
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markTransformChanged();
}

void Sprite::setPositionZ(float positionZ) {
    Node::setPositionZ(positionZ);
    markTransformChanged();
}

void Sprite::setSkewX(float skewX) {
    Node::setSkewX(skewX);
    markTransformChanged();
}

void Sprite::setSkewY(float skewY) {
    Node::setSkewY(skewY);
    markTransformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    markTransformChanged();
}

void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    markTransformChanged();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markTransformChanged();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markTransformChanged();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markTransformChanged();
}

void Sprite::ignoreAnchorPointForPosition(bool ignore) {
    Node::ignoreAnchorPointForPosition(ignore);
}

// Children

void Sprite::addChild(Node* child, int localZOrder, int tag) {
    if (refusesChild(child, "addChild")) return;
    if (_batchNode) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            _batchNode->appendChild(sprite);
            if (!_reorderChildDirty) markReorderUpToBatch();
        }
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name) {
    if (refusesChild(child, "addChild")) return;
    if (_batchNode) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            _batchNode->appendChild(sprite);
            if (!_reorderChildDirty) markReorderUpToBatch();
        }
    }
    Node::addChild(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // Only a child of this sprite may give up a slot of this batch.
    if (_batchNode && _children.getIndex(child) >= 0)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (_batchNode)
        for (size_t i = 0; i < _children.size(); ++i)
            if (auto* sprite = dynamic_cast<Sprite*>(childAt(i))) _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder) {
    if (_batchNode && !_reorderChildDirty) {
        markReorderUpToBatch();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren() {
    if (!_reorderChildDirty) return;
    sortByDrawingOrder(_children);
    if (_batchNode)
        for (size_t i = 0; i < _children.size(); ++i) childAt(i)->sortAllChildren();
    _reorderChildDirty = false;
}

void Sprite::markReorderUpToBatch() {
    if (_reorderChildDirty) return;
    _reorderChildDirty = true;
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent())
        if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->markReorderUpToBatch();
}

// Batched quad

void Sprite::updateTransform() {
    // A self-rendering sprite keeps its quad in its own space.
    if (_batchNode && isDirty()) {
        auto* parentSprite = _parent != _batchNode ? dynamic_cast<Sprite*>(_parent) : nullptr;
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3(0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (parentSprite)
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();
            else
                _transformToBatch = getNodeToParentTransform();

            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const float* m = _transformToBatch.m;
            const float z = _positionZ;
            auto corner = [m, z](float x, float y) {
                return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], z);
            };
            _quad.bl.vertices = corner(x1, y1);
            _quad.br.vertices = corner(x2, y1);
            _quad.tl.vertices = corner(x1, y2);
            _quad.tr.vertices = corner(x2, y2);
        }
        if (_textureAtlas) _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// Self-rendering

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (flags & FLAGS_TRANSFORM_DIRTY) _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    _quadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, _glProgramState, _blendFunc, &_quad,
                      1, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace kite
