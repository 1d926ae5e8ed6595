#pragma once

#include "base/CArray.h"
#include "base/Ref.h"
#include "core/Node.h"
#include "math/Vec2.h"

#include <string>

namespace kite {

// One child of a parallax node: how far it follows the node and where it sits.
class PointObject : public Ref {
public:
    // The child is null until set. Autoreleased.
    static PointObject* create(const Vec2& ratio, const Vec2& offset);
    bool initWithPoint(const Vec2& ratio, const Vec2& offset);

    const Vec2& getRatio() const { return _ratio; }
    void setRatio(const Vec2& ratio) { _ratio = ratio; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    // Not retained.
    Node* getChild() const { return _child; }
    void setChild(Node* child) { _child = child; }

private:
    Vec2 _ratio;
    Vec2 _offset;
    Node* _child = nullptr;
};

// Moves each child by its own ratio of the node's movement, for layered backgrounds that
// scroll at different speeds: a child sits at the node's absolute position times its ratio,
// plus its offset, in the parent's space. Children are added only with the four-argument
// addChild.
class ParallaxNode : public Node {
public:
    // Autoreleased.
    static ParallaxNode* create();

    ParallaxNode();
    ~ParallaxNode() override;

    using Node::addChild;
    // Add nothing: a child needs a ratio and an offset.
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Places the child for the current absolute position; keeps its name and tag.
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::visit;
    // Repositions the children first when the absolute position moved.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // One retained PointObject per child, in order of addition.
    ccArray* getParallaxArray() const { return _parallaxArray; }
    // Replaces the pointer only: the caller keeps the old array and hands over the new one.
    void setParallaxArray(ccArray* parallaxArray) { _parallaxArray = parallaxArray; }

protected:
    // This node's position plus the positions of all its ancestors.
    Vec2 absolutePosition() const;

    Vec2 _lastPosition{-100, -100};
    ccArray* _parallaxArray = nullptr;
};

} // namespace kite
