#pragma once

#include "base/Vector.h"
#include "core/Node.h"

namespace kite {

// A node with a second, private child list. Protected children are drawn, entered, exited,
// cleaned up and coloured with the node, but addChild, getChildren, removeAllChildren and the
// other ordinary child operations neither see nor touch them. They share the order-of-arrival
// counter of ordinary children.
class ProtectedNode : public Node {
public:
    // Constructed and initialised, autoreleased; null when init fails.
    static ProtectedNode* create();

    ProtectedNode() = default;
    // Releases every protected child and detaches those that stay alive.
    ~ProtectedNode() override;

    // The forms without z or tag keep the child's own. A child added to a running node
    // enters at once.
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    // The first protected child with the tag, or null.
    virtual Node* getProtectedChildByTag(int tag);
    // Nothing when the node is not a protected child. A running child exits first; with
    // cleanup its actions and schedules go too.
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    // With cleanup.
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    // The child moves after its protected siblings of equal z.
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    // By local z order, then order of arrival; only after a change of order.
    virtual void sortAllProtectedChildren();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    using Node::visit;
    // Negative-z children, negative-z protected children, this node, the other protected
    // children, the other children.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeColor() override;

protected:
    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

} // namespace kite
