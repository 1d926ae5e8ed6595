#pragma once

// Three relative eased moves run one after the other by hand, as a repeated sequence of eased
// MoveBy actions runs them: each step reads the node's position, carries whatever else moved
// the node into the leg's start point and sets the start plus the eased share of the leg; a
// finished leg is set at its exact end before the next leg starts from the position read then.
#include "actions/TweenFunction.h"
#include "core/Node.h"
#include "math/Vec2.h"

namespace kite::bench {

struct EasedLegs {
    static constexpr float kLeg = 0.25f; // each leg's duration
    static constexpr int kCount = 3;

    Vec2 legs[kCount] = {{40, 0}, {0, 30}, {-40, -30}};
    Vec2 origin;   // the running leg's start point
    Vec2 previous; // the position this walk set last
    int leg = 0;
    float elapsed = 0; // within the running leg

    static float ease(int leg, float t) {
        switch (leg) {
        case 0:
            return easing::sineInOut(t);
        case 1:
            return easing::backOut(t);
        default:
            return easing::exponentialIn(t);
        }
    }

    void begin(const Node* node) { origin = previous = node->getPosition(); }

    void place(Node* node, const Vec2& offset) {
        const Vec2& current = node->getPosition();
        origin += current - previous;
        const Vec2 next = origin + offset;
        node->setPosition(next);
        previous = next;
    }

    // The first frame of a fresh walk: the start shown.
    void start(Node* node) {
        begin(node);
        place(node, Vec2::ZERO);
    }

    // One frame; true when the last leg ended in it. A repeating walk then goes on with the
    // first leg; another stops at the end.
    bool step(Node* node, float dt, bool repeats) {
        elapsed += dt;
        if (elapsed < kLeg) {
            place(node, legs[leg] * ease(leg, elapsed / kLeg));
            return false;
        }
        place(node, legs[leg]);
        const bool last = leg == kCount - 1;
        if (last && !repeats) return true;
        elapsed -= kLeg;
        leg = (leg + 1) % kCount;
        begin(node);
        place(node, legs[leg] * ease(leg, elapsed / kLeg));
        return last;
    }
};

} // namespace kite::bench
