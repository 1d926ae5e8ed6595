// The node's geometry: transform inputs, the node-to-parent matrix, the drawing traversal,
// space conversions and the physics-body hooks.
#include "core/Node.h"

#include "base/Touch.h"
#include "core/Director.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"
#include "math/MathBase.h"

#include <cmath>

namespace kite {

namespace {

inline float radians(float degrees) {
    return degrees * kDegreesToRadians;
}

} // namespace

// The scene a moved node's bodies follow; while no node holds a body the walk up to it is skipped.
Scene* Node::physicsScene() const {
    return s_nodesWithBodies > 0 ? getScene() : nullptr;
}

// Scale

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    // The transform has to be marked before the bodies are updated, because the positions of
    // bodies below this node are computed through its matrix.
    markTransformDirty();
    updatePhysicsBodyTransform(physicsScene());
}

float Node::getScaleX() const {
    return _scaleX;
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
    updatePhysicsBodyTransform(physicsScene());
}

float Node::getScaleY() const {
    return _scaleY;
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    // Bodies are not updated, since updatePhysicsBodyScale works with the X and Y scales only.
    markTransformDirty();
}

float Node::getScaleZ() const {
    return _scaleZ;
}

void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
    updatePhysicsBodyTransform(physicsScene());
}

float Node::getScale() const {
    // Reports the X scale alone, which stands for all axes only while they are equal.
    return _scaleX;
}

// Leaves the Z scale untouched, unlike the overload taking a single value.
void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
    updatePhysicsBodyTransform(physicsScene());
}

// Position

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
    // An explicit position ends normalized mode; otherwise processParentFlags could overwrite
    // _position with a fraction of the parent's size.
    _usingNormalizedPosition = false;
    updatePhysicsBodyPosition(physicsScene());
}

void Node::setNormalizedPosition(const Vec2& position) {
    if (_normalizedPosition.equals(position)) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    markTransformDirty();
}

const Vec2& Node::getPosition() const {
    return _position;
}

const Vec2& Node::getNormalizedPosition() const {
    return _normalizedPosition;
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) {
    // Going through setPosition also ends normalized mode and moves the physics bodies, so the
    // single-axis setters need no code for either.
    setPosition(Vec2(x, _position.y));
}

float Node::getPositionX() const {
    return _position.x;
}

void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

float Node::getPositionY() const {
    return _position.y;
}

void Node::setPosition3D(const Vec3& position) {
    if (_positionZ != position.z) {
        _positionZ = position.z;
        markTransformDirty();
    }
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const {
    return Vec3(_position.x, _position.y, _positionZ);
}

void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) return;
    markTransformDirty();
    _positionZ = positionZ;
    // The depth is also used as the global Z order, so calling this replaces an order set earlier
    // through setGlobalZOrder.
    setGlobalZOrder(positionZ);
}

void Node::setVertexZ(float vertexZ) {
    setPositionZ(vertexZ);
}

float Node::getPositionZ() const {
    return _positionZ;
}

float Node::getVertexZ() const {
    return getPositionZ();
}

// Skew, anchor, size, visibility

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewX() const {
    return _skewX;
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformDirty();
}

float Node::getSkewY() const {
    return _skewY;
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    // A node with a physics body keeps its anchor in the middle, so any other anchor is ignored.
    // setPhysicsBody moves the anchor there when it attaches a body.
    if (_physicsBody && !anchorPoint.equals(Vec2::ANCHOR_MIDDLE)) return;
    if (anchorPoint.equals(_anchorPoint)) return;
    _anchorPoint = anchorPoint;
    // Keeps the anchor in points in step with the fraction: an anchor of (0.5, 0.5) on a 100 by 40
    // node gives (50, 20). setContentSize does the same when the size changes, and the matrix code
    // reads only the value in points.
    _anchorPointInPoints.set(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

const Vec2& Node::getAnchorPoint() const {
    return _anchorPoint;
}

const Vec2& Node::getAnchorPointInPoints() const {
    return _anchorPointInPoints;
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize.equals(_contentSize)) return;
    _contentSize = contentSize;
    _anchorPointInPoints.set(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
    // Read by the next processParentFlags, which hands it down in the flags so that children with
    // normalized positions recompute them from the new size.
    _contentSizeDirty = true;
    markTransformDirty();
}

const Size& Node::getContentSize() const {
    return _contentSize;
}

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // A hidden node is skipped by visit and may miss changes passed down from its parent. Marking
    // the transform on showing makes the next visit rebuild the model-view matrix.
    if (visible)
        markTransformDirty();
    else
        drawingChanged();
}

bool Node::isVisible() const {
    return _visible;
}

// Rotation

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) return;
    // Equal angles on both axes make a plain rotation; the skew setters change one of them and so
    // shear the node.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updatePhysicsBodyRotation(physicsScene());
}

float Node::getRotation() const {
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
}

Vec3 Node::getRotation3D() const {
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    markTransformDirty();
}

// Sets one of the two Z angles, not _rotationX, the turn about the X axis that setRotation3D
// stores.
void Node::setRotationX(float rotationX) {
    setRotationSkewX(rotationX);
}

float Node::getRotationSkewX() const {
    return _rotationZ_X;
}

float Node::getRotationX() const {
    return getRotationSkewX();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::setRotationY(float rotationY) {
    setRotationSkewY(rotationY);
}

float Node::getRotationSkewY() const {
    return _rotationZ_Y;
}

float Node::getRotationY() const {
    return getRotationSkewY();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool Node::isIgnoreAnchorPointForPosition() const {
    return _ignoreAnchorPointForPosition;
}

// Matrices

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Here the position names the node's origin corner at scale 1. Adding the anchor offset
    // cancels the later subtraction, while scale and rotation still act about the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (_rotationZ_X != 0 || _rotationZ_Y != 0) {
        // The negation makes positive degrees turn clockwise when y points up. The Y angle steers
        // the node's x axis and the X angle its y axis.
        const float radiansX = -radians(_rotationZ_X);
        const float radiansY = -radians(_rotationZ_Y);
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(radiansY);
    }

    const bool needsSkewMatrix = _skewX != 0 || _skewY != 0;
    const bool anchorAtOrigin = _anchorPointInPoints.equals(Vec2::ZERO);
    const float ax = _anchorPointInPoints.x * _scaleX;
    const float ay = _anchorPointInPoints.y * _scaleY;
    // Moves the origin so that the anchor lands on the position. With position (100, 50), anchor
    // (20, 10) in points, scale 2 and no rotation, the origin becomes (60, 30), and the anchor
    // maps back to 60 + 40 and 30 + 20. With skew this waits until the skewed axes are known.
    if (!needsSkewMatrix && !anchorAtOrigin) {
        x += cy * -ax + -sx * -ay;
        y += sy * -ax + cx * -ay;
    }

    // Column-major layout: each group of four is one axis, and the last group holds the
    // translation at indices 12 to 14.
    const float matrix[16] = {
        cy * _scaleX, sy * _scaleX, 0, 0, -sx * _scaleY, cx * _scaleY, 0, 0, 0, 0, _scaleZ, 0, x, y, z, 1};
    _transform.set(matrix);

    // Rotations about the X and Y axes turn about the anchor point.
    if (_rotationX != 0 || _rotationY != 0) {
        if (!_ignoreAnchorPointForPosition) _transform.translate(ax, ay, 0);
        if (_rotationY != 0) {
            Mat4 rotation;
            Mat4::createRotationY(radians(_rotationY), &rotation);
            _transform.multiply(rotation);
        }
        if (_rotationX != 0) {
            Mat4 rotation;
            Mat4::createRotationX(radians(_rotationX), &rotation);
            _transform.multiply(rotation);
        }
        if (!_ignoreAnchorPointForPosition) _transform.translate(-ax, -ay, 0);
    }

    if (needsSkewMatrix) {
        // Skew acts on the node's points before scale and rotation: with skewX of 45 degrees, the
        // tangent is 1 and (0, 10) becomes (10, 10).
        const float skew[16] = {
            1, std::tan(radians(_skewY)), 0, 0, std::tan(radians(_skewX)), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        _transform.multiply(Mat4(skew));
        if (!anchorAtOrigin) {
            // The anchor is taken unscaled here, because the matrix columns it is multiplied by
            // already contain the scale.
            const float px = _anchorPointInPoints.x, py = _anchorPointInPoints.y;
            _transform.m[12] += _transform.m[0] * -px + _transform.m[4] * -py;
            _transform.m[13] += _transform.m[1] * -px + _transform.m[5] * -py;
        }
    }

    // Reading _rare directly depends on the flag: the setAdditionalTransform overloads store the
    // matrix through rare() before they raise it.
    if (_useAdditionalTransform) _transform.multiply(_rare->additionalTransform);
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform result;
    Mat4ToAffineTransform(getNodeToParentTransform(), &result);
    return result;
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    // Clearing the flag makes the getter return this matrix instead of rebuilding it from
    // position, scale and rotation. The other two flags make the next traversal and the cached
    // inverse pick it up.
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
    drawingChanged();
}

AffineTransform Node::nodeToParentTransform() const {
    return getNodeToParentAffineTransform();
}

const Mat4& Node::getParentToNodeTransform() const {
    // The inverse is kept in the rare data and recomputed only after a transform change, so
    // repeated calls cost no inversion.
    Mat4& inverse = rare().inverse;
    if (_inverseDirty) {
        inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform result;
    Mat4ToAffineTransform(getParentToNodeTransform(), &result);
    return result;
}

AffineTransform Node::parentToNodeTransform() const {
    return getParentToNodeAffineTransform();
}

// Walks up to the root on each call, putting each ancestor's matrix on the left so that it applies
// after those below it. It does not use _modelViewTransform, so it also works before the node has
// been visited.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    for (const Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent())
        transform = ancestor->getNodeToParentTransform() * transform;
    return transform;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform transform = getNodeToParentAffineTransform();
    for (const Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent())
        transform = AffineTransformConcat(transform, ancestor->getNodeToParentAffineTransform());
    return transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    return getNodeToWorldAffineTransform();
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

AffineTransform Node::worldToNodeTransform() const {
    return getWorldToNodeAffineTransform();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    AffineTransformToGL(additionalTransform, rare().additionalTransform.m);
    _useAdditionalTransform = true;
    markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform == nullptr) {
        // Null only switches the extra transform off; the stored matrix stays but is not applied.
        _useAdditionalTransform = false;
    } else {
        rare().additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    }
    markTransformDirty();
}

// The result is in the parent's space and covers this node's content size only, without its
// children.
Rect Node::getBoundingBox() const {
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Rect Node::boundingBox() const {
    return getBoundingBox();
}

void Node::updateTransform() {
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateTransform();
}

// Traversal

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // Parent flags are merged with this node's own changes and returned for the children, so a
    // change high in the tree reaches every visited descendant.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;

    // Without a parent there is no size to take the fractions of: the position stays.
    if (_usingNormalizedPosition && (flags & FLAGS_CONTENT_SIZE_DIRTY) && _parent) {
        const Size& size = _parent->getContentSize();
        // Fractions (0.5, 0.25) of an 800 by 600 parent give (400, 150). The field is written
        // directly because setPosition would end normalized mode, and this comes before the
        // product below so that the matrix uses the new position.
        _position.set(_normalizedPosition.x * size.width, _normalizedPosition.y * size.height);
        markTransformDirty();
    }

    // With no dirty flag the product from the last visit is kept and parentTransform is not read.
    if (flags & FLAGS_DIRTY_MASK)
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);

    // Safe to clear only now that both are recorded in flags; children learn of the change from
    // the returned value.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    // The matrix is loaded rather than multiplied, since _modelViewTransform already includes the
    // parent. The push must be matched by the pop at the end, so nothing in between may return
    // early.
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
    } else {
        // Sorting comes first because the loop below stops at the first child whose order is not
        // negative. With orders -1, 0 and 2, the first child is visited, then this node draws,
        // then the second loop continues from the same index.
        sortAllChildren();
        size_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = childAt(i);
            if (child == nullptr || child->_localZOrder >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            Node* child = childAt(i);
            if (child) child->visit(renderer, _modelViewTransform, flags);
        }
    }

    director->popMatrix(MatrixStackType::MODELVIEW);
}

void Node::visit() {
    Director* director = Director::getInstance();
    // Copied by value, because the visit pushes onto and loads the same stack. The dirty flag
    // passed below forces the model-view matrix to be recomputed.
    const Mat4 parentTransform = director->getMatrix(MatrixStackType::MODELVIEW);
    visit(director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

void Node::draw() {
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

// Conversions

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return PointApplyTransform(worldPoint, getWorldToNodeTransform());
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return PointApplyTransform(nodePoint, getNodeToWorldTransform());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the origin corner: with the anchor at (50, 20) in
    // points, a node-space point (60, 25) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// Physics bodies

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    if (body) {
        // A body belongs to one node at a time, so the previous owner releases it before it is
        // attached here. That nested call also lowers the body count for the owner.
        if (Node* owner = physics::bodyNode(body)) owner->setPhysicsBody(nullptr);
        physics::attachBody(body, this);
        if (!_anchorPoint.equals(Vec2::ANCHOR_MIDDLE)) setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    }
    if (_physicsBody) {
        PhysicsWorld* oldWorld = physics::bodyWorld(_physicsBody);
        physics::detachBody(_physicsBody);
        // A replacement body joins the world its predecessor was in.
        if (body && oldWorld) physics::addBodyToWorld(oldWorld, body);
    }
    // Adds 1 for a first body, 0 for a replacement and -1 for a removal. It must run before
    // _physicsBody is overwritten, and before the updates below, which return at once while the
    // count is 0.
    s_nodesWithBodies += int(body != nullptr) - int(_physicsBody != nullptr);
    _physicsBody = body;
    // The scale at attachment becomes the baseline that updatePhysicsBodyScale divides by.
    _physicsScaleStartX = _scaleX;
    _physicsScaleStartY = _scaleY;
    if (!body) return;

    // Finds the nearest ancestor scene that has a physics world. If there is none, scene stays
    // null and the updates below use the node's local values.
    Scene* scene = nullptr;
    for (Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        auto* candidate = dynamic_cast<Scene*>(ancestor);
        if (candidate && candidate->getPhysicsWorld()) {
            physics::addBodyToWorld(candidate->getPhysicsWorld(), body);
            scene = candidate;
            break;
        }
    }
    updatePhysicsBodyScale(scene);
    updatePhysicsBodyPosition(scene);
    updatePhysicsBodyRotation(scene);
}

void Node::updatePhysicsBodyTransform(Scene* scene) {
    updatePhysicsBodyScale(scene);
    updatePhysicsBodyPosition(scene);
    updatePhysicsBodyRotation(scene);
}

void Node::updatePhysicsBodyPosition(Scene* scene) {
    if (s_nodesWithBodies == 0) return;
    if (_physicsBody) {
        const bool inWorld = scene && scene->getPhysicsWorld();
        // The position is in the parent's space, so under a deeper parent it is converted to world
        // space and then into the scene's. A direct child of the scene needs no conversion.
        if (inWorld && _parent && _parent != scene)
            physics::setBodyPosition(_physicsBody,
                                     scene->convertToNodeSpace(_parent->convertToWorldSpace(getPosition())));
        else
            physics::setBodyPosition(_physicsBody, getPosition());
    }
    // Children are visited even when this node has no body, since moving it also moves any bodies
    // further down.
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updatePhysicsBodyPosition(scene);
}

void Node::updatePhysicsBodyRotation(Scene* scene) {
    if (s_nodesWithBodies == 0) return;
    if (_physicsBody) {
        float rotation = _rotationZ_X;
        if (scene && scene->getPhysicsWorld())
            for (Node* ancestor = _parent; ancestor && ancestor != scene; ancestor = ancestor->_parent)
                rotation += ancestor->getRotation();
        physics::setBodyRotation(_physicsBody, rotation);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = childAt(i);
        child->updatePhysicsBodyRotation(scene);
        // Turning a parent also swings its children around, so their body positions have to be
        // refreshed as well as their angles.
        child->updatePhysicsBodyPosition(scene);
    }
}

void Node::updatePhysicsBodyScale(Scene* scene) {
    if (s_nodesWithBodies == 0) return;
    if (_physicsBody) {
        // The body gets its scale relative to the moment of attachment: attached at 2 and now at
        // 3, it is scaled by 1.5. Ancestor scales below the scene are then multiplied in whole,
        // without a baseline.
        float scaleX = _scaleX / _physicsScaleStartX;
        float scaleY = _scaleY / _physicsScaleStartY;
        if (scene && scene->getPhysicsWorld())
            for (Node* ancestor = _parent; ancestor && ancestor != scene; ancestor = ancestor->_parent) {
                scaleX *= ancestor->getScaleX();
                scaleY *= ancestor->getScaleY();
            }
        physics::setBodyScale(_physicsBody, scaleX, scaleY);
    }
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updatePhysicsBodyScale(scene);
}

} // namespace kite
