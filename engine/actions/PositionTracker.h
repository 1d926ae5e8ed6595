#pragma once

#include "core/Node.h"
#include "math/Vec2.h"

namespace kite {

// The start point of a position action that adds to the node's position only its own change:
// whatever else moved the node since the last update is carried into the start point, so that
// several moves on one node add up.
struct PositionTracker {
    Vec2 startPosition;
    Vec2 previousPosition;

    void begin(const Node* node) { startPosition = previousPosition = node->getPosition(); }

    // Places the node at `offset` from the (carried) start point.
    void place(Node* node, const Vec2& offset) {
        const Vec2& current = node->getPosition();
        startPosition += current - previousPosition;
        const Vec2 next = startPosition + offset;
        node->setPosition(next);
        previousPosition = next;
    }
};

} // namespace kite
