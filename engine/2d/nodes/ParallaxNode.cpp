/*
 * Recomputes child positions from the summed positions of this node and its ancestors, giving each
 * child its own scrolling speed. The four-argument addChild records a PointObject beside the
 * normal child list, and visit uses these entries to move the children when that sum has changed.
 * Both lists must change together, because the entries hold unretained child pointers.
 */
#include "2d/nodes/ParallaxNode.h"

#include <cfloat>
#include <cmath>

namespace kite {

namespace {

// Where a child with the entry's ratio and offset sits for the absolute position.
Vec2 childPosition(const PointObject* point, const Vec2& absolute) {
    // Taking the absolute position away cancels the movement the child inherits. On one axis, with
    // position 100, ratio 0.5 and offset 10, the result is 10 + (50 - 100) = -40, which shows at
    // 100 - 40 = 60.
    const Vec2& ratio = point->getRatio();
    const Vec2& offset = point->getOffset();
    return {offset.x + (absolute.x * ratio.x - absolute.x), offset.y + (absolute.y * ratio.y - absolute.y)};
}

PointObject* pointAt(const ccArray* array, ssize_t index) {
    return static_cast<PointObject*>(array->items[index]);
}

} // namespace

// PointObject

PointObject* PointObject::create(const Vec2& ratio, const Vec2& offset) {
    auto* point = new PointObject();
    point->initWithPoint(ratio, offset);
    point->autorelease();
    return point;
}

bool PointObject::initWithPoint(const Vec2& ratio, const Vec2& offset) {
    _ratio = ratio;
    _offset = offset;
    _child = nullptr;
    return true;
}

// ParallaxNode

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    node->autorelease();
    return node;
}

ParallaxNode::ParallaxNode() : _parallaxArray(ccArrayNew(5)) {}

ParallaxNode::~ParallaxNode() {
    ccArrayFree(_parallaxArray);
}

void ParallaxNode::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) {}

void ParallaxNode::addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/) {}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (refusesChild(child, "addChild")) return;
    PointObject* point = PointObject::create(ratio, offset);
    point->setChild(child);
    ccArrayAppendObjectWithResize(_parallaxArray, point);
    // Placed now because visit moves children only when the absolute position has changed, which
    // may not happen for a while.
    child->setPosition(childPosition(point, absolutePosition()));
    Node::addChild(child, localZOrder, child->getName());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The entry goes first: it does not retain the child, which Node::removeChild may destroy.
    for (ssize_t i = 0; i < _parallaxArray->count; ++i) {
        if (pointAt(_parallaxArray, i)->getChild() == child) {
            ccArrayRemoveObjectAtIndex(_parallaxArray, i, true);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    ccArrayRemoveAllObjects(_parallaxArray);
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const {
    // Plain sums: scale and rotation of the ancestors play no part.
    Vec2 position = getPosition();
    for (const Node* node = getParent(); node != nullptr; node = node->getParent()) {
        const Vec2& step = node->getPosition();
        position.x += step.x;
        position.y += step.y;
    }
    return position;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const Vec2 position = absolutePosition();
    // An ancestor's move counts as well, since the sum includes it.
    if (std::fabs(position.x - _lastPosition.x) >= FLT_EPSILON ||
        std::fabs(position.y - _lastPosition.y) >= FLT_EPSILON) {
        for (ssize_t i = 0; i < _parallaxArray->count; ++i) {
            PointObject* point = pointAt(_parallaxArray, i);
            point->getChild()->setPosition(childPosition(point, position));
        }
        _lastPosition = position;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace kite
