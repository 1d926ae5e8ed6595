#pragma once

#include "actions/transitions/TransitionScene.h"

namespace kite {

// The outgoing scene shrinks and spins away in the first half; the incoming scene grows and
// spins back in the second.
class TransitionRotoZoom : public TransitionScene {
public:
    KITE_TRANSITION_CREATE(TransitionRotoZoom)
    void onEnter() override;
};

// The outgoing scene shrinks to half and jumps out to the left; the incoming scene jumps in
// from the right at half size and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    KITE_TRANSITION_CREATE(TransitionJumpZoom)
    void onEnter() override;
};

// The outgoing scene shrinks about its left third while the incoming one grows about its right
// third, both easing out.
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    KITE_TRANSITION_CREATE(TransitionShrinkGrow)
    void onEnter() override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
};

} // namespace kite
