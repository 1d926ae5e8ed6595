#pragma once

#include "core/Action.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

// Keeps a followed node in the middle of the window by moving its target, optionally without
// showing anything outside a world rectangle. Done once the followed node stops running.
class Follow : public Action {
public:
    // Null for a null followed node. A zero rectangle means no world bounds.
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);

    ~Follow() override;

    // False for a null followed node.
    bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);

    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    Follow* reverse() const override { return clone(); }
    Follow* clone() const override;

    bool isBoundarySet() const { return _boundarySet; }
    void setBoudarySet(bool value) { _boundarySet = value; }

protected:
    Node* _followedNode = nullptr; // retained
    bool _boundarySet = false;
    bool _boundsCovered = false; // the world fits the window exactly: nothing to move
    Vec2 _halfWindowSize;
    Vec2 _windowSizeAtStart;
    float _leftBoundary = 0.0f, _rightBoundary = 0.0f, _topBoundary = 0.0f, _bottomBoundary = 0.0f;
    Rect _boundsRect;
};

} // namespace kite
