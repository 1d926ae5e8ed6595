/*
 * Runs a second list of children beside the ordinary one. Adding a child gives it a z, a tag, a
 * parent and an arrival number, then brings it up to the node's current state: physics world,
 * running, colour and opacity. Life cycle calls go to Node first and then to the protected list.
 * visit() sorts both lists when needed and interleaves them around the node's own draw(), which
 * works only because each list is in z order.
 */
#include "2d/nodes/ProtectedNode.h"

#include "base/ScriptEngineManager.h"
#include "core/Director.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"

#include <algorithm>

namespace kite {

namespace {

// Treats 255 as full strength and drops the fraction: 200 under 255 stays 200, 128 under 128 gives
// 64.
inline uint8_t scaled(uint8_t value, uint8_t parentValue) {
    return static_cast<uint8_t>(value * parentValue / 255.0);
}

bool drawsBefore(const Node* a, const Node* b) {
    const int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
    // std::sort does not keep the order of equal elements, so the arrival number has to settle
    // equal z values.
    return za < zb || (za == zb && a->getOrderOfArrival() < b->getOrderOfArrival());
}

// Visits the nodes from `first` on while they are non-null and, when `negativeOnly`, have a
// negative local z; returns the index of the first node not visited.
size_t visitFrom(const Vector<Node*>& nodes, size_t first, bool negativeOnly, Renderer* renderer,
                 const Mat4& transform, uint32_t flags) {
    size_t i = first;
    for (; i < nodes.size(); ++i) {
        Node* node = nodes.at(i);
        // Relies on a sorted list: with z values -2, -1, 0, 3 the negative pass stops at index 2,
        // and a second call starting there visits the rest.
        if (node == nullptr || (negativeOnly && node->getLocalZOrder() >= 0)) break;
        node->visit(renderer, transform, flags);
    }
    return i;
}

// Runs the operation on every node, reading the list afresh at each step: the operation may
// change it.
template <class Operation>
void forEachNode(const Vector<Node*>& nodes, Operation operation) {
    // An index stays usable when the operation makes the list grow, whereas an iterator could be
    // left dangling.
    for (size_t i = 0; i < nodes.size(); ++i) operation(nodes.at(i));
}

} // namespace

ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ProtectedNode::~ProtectedNode() {
    // A child that outlives this node must not point back to it.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
}

// Children

void ProtectedNode::addProtectedChild(Node* child) {
    // Checked here as well as in the full form, because the child is read for its z and tag before
    // that form runs.
    if (refusesChild(child, "addProtectedChild")) return;
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    if (refusesChild(child, "addProtectedChild")) return;
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (refusesChild(child, "addProtectedChild")) return;
    if (_protectedChildren.empty()) _protectedChildren.reserve(4);
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    // The rising number places the child after earlier siblings of equal z.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // Only the nearest scene upwards that has a physics world, starting with this node itself,
    // takes the child.
    for (Node* node = this; node != nullptr; node = node->getParent()) {
        auto* scene = dynamic_cast<Scene*>(node);
        if (scene && scene->getPhysicsWorld()) {
            scene->addChildToPhysicsWorld(child);
            break;
        }
    }

    // The child missed the node's own onEnter(), so it is called now. The second call follows only
    // if the node's transition has already finished; otherwise onEnterTransitionDidFinish() will
    // reach the child through the list.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }

    // Comes after setParent() and the insertion, so that the update from this node covers the new
    // child too.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

Node* ProtectedNode::getProtectedChildByTag(int tag) {
    // With duplicate tags the first in list order wins, and sorting may change which one that is.
    for (Node* child : _protectedChildren)
        if (child && child->getTag() == tag) return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (_protectedChildren.empty() || !_protectedChildren.contains(child)) return;
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (child->getPhysicsBody()) physics::removeBodyFromWorld(child->getPhysicsBody());
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Erased last: the list's reference may be what keeps the child alive, and the calls above
    // still need it.
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() {
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    forEachNode(_protectedChildren, [&](Node* child) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (child->getPhysicsBody()) physics::removeBodyFromWorld(child->getPhysicsBody());
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    });
    // The list is emptied only after each child has exited and been detached, as clearing it may
    // destroy them.
    _protectedChildren.clear();
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    // Only marks the list; the sort itself waits for the next visit(), so several changes in one
    // frame cost one sort.
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    std::sort(_protectedChildren.begin(), _protectedChildren.end(), drawsBefore);
    _reorderProtectedChildDirty = false;
}

// Life cycle

void ProtectedNode::onEnter() {
    // When the script call returns true, neither Node::onEnter() nor the protected children's
    // onEnter() runs from here.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Node::onEnter();
    forEachNode(_protectedChildren, [](Node* child) { child->onEnter(); });
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    forEachNode(_protectedChildren, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void ProtectedNode::onExit() {
    Node::onExit();
    forEachNode(_protectedChildren, [](Node* child) { child->onExit(); });
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    forEachNode(_protectedChildren, [](Node* child) { child->onExitTransitionDidStart(); });
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    forEachNode(_protectedChildren, [](Node* child) { child->cleanup(); });
}

// Drawing

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    // Both sorts must come before the visits, since visitFrom() stops at the first node whose z is
    // not negative.
    sortAllChildren();
    sortAllProtectedChildren();

    // z values are compared within one list only. Ordinary children at -1 and 2 with protected
    // ones at -5 and 0 are visited as ordinary -1, protected -5, this node, protected 0, ordinary
    // 2. The two returned indexes mark where each list resumes after draw().
    const size_t child = visitFrom(_children, 0, true, renderer, _modelViewTransform, flags);
    const size_t protectedChild =
        visitFrom(_protectedChildren, 0, true, renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    visitFrom(_protectedChildren, protectedChild, false, renderer, _modelViewTransform, flags);
    visitFrom(_children, child, false, renderer, _modelViewTransform, flags);

    _orderOfArrival = 0;
    director->popMatrix(MatrixStackType::MODELVIEW);
}

// Colour

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Set before updateColor() and before the children are told, as they receive this product and
    // not the parent's value. 128 under 128 shows as 64, and a child of 128 below that as 32.
    _displayedOpacity = scaled(_realOpacity, parentOpacity);
    updateColor();
    if (!_cascadeOpacityEnabled) return;
    forEachNode(_children, [this](Node* child) { child->updateDisplayedOpacity(_displayedOpacity); });
    forEachNode(_protectedChildren,
                [this](Node* child) { child->updateDisplayedOpacity(_displayedOpacity); });
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = scaled(_realColor.r, parentColor.r);
    _displayedColor.g = scaled(_realColor.g, parentColor.g);
    _displayedColor.b = scaled(_realColor.b, parentColor.b);
    updateColor();
    // Without cascading the children keep the displayed colour they had.
    if (!_cascadeColorEnabled) return;
    forEachNode(_children, [this](Node* child) { child->updateDisplayedColor(_displayedColor); });
    forEachNode(_protectedChildren, [this](Node* child) { child->updateDisplayedColor(_displayedColor); });
}

void ProtectedNode::disableCascadeColor() {
    // White is 255 in each channel, so a child's displayed colour becomes its own colour again.
    forEachNode(_children, [](Node* child) { child->updateDisplayedColor(Color3B::WHITE); });
    forEachNode(_protectedChildren, [](Node* child) { child->updateDisplayedColor(Color3B::WHITE); });
}

} // namespace kite
