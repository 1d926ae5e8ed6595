#pragma once

#include "actions/transitions/TransitionScene.h"
#include "math/Geometry.h"

namespace kite {

class NodeGrid;

// Tiles across a window for the tiled transitions: int(12 · width / height), 0 for an empty
// window or one too wide to count.
int transitionTilesAcross(const Size& window);

// A transition that shows the outgoing scene through a grid node of its own and runs the grid
// recipe on that node. Drawn: the incoming scene, then the grid node over it, or the reverse
// order when the incoming scene is on top.
class TransitionGridScene : public TransitionScene, public TransitionEaseScene {
public:
    TransitionGridScene();
    ~TransitionGridScene() override;

    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    NodeGrid* getOutGridNode() const { return _outSceneNodeGrid; }

protected:
    // Points the grid node at the outgoing scene, enters it, and runs the eased action (or a
    // wait of the duration when it could not be made), finish and StopGrid on it.
    void runOnGrid(ActionInterval* action);

    NodeGrid* _outSceneNodeGrid = nullptr; // retained
};

// The outgoing scene's tiles switch off in random order over the incoming scene.
class TransitionTurnOffTiles : public TransitionGridScene {
public:
    KITE_TRANSITION_CREATE(TransitionTurnOffTiles)
    void onEnter() override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void sceneOrder() override;
};

// The outgoing scene splits into three columns that slide out; the grid then shows the incoming
// scene, whose columns slide back in. Only the grid node is drawn.
class TransitionSplitCols : public TransitionGridScene {
public:
    KITE_TRANSITION_CREATE(TransitionSplitCols)
    void onEnter() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // A new split over half the duration; null when it cannot be made.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void retargetToInScene();
};

class TransitionSplitRows : public TransitionSplitCols {
public:
    KITE_TRANSITION_CREATE(TransitionSplitRows)
    ActionInterval* action() override;
};

// The outgoing scene's tiles shrink away from the bottom left to the top right.
class TransitionFadeTR : public TransitionGridScene {
public:
    KITE_TRANSITION_CREATE(TransitionFadeTR)
    void onEnter() override;
    // The tile fade of the class over the grid; null when it cannot be made.
    virtual ActionInterval* actionWithSize(const Size& size);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void sceneOrder() override;
};

// From the top right to the bottom left.
class TransitionFadeBL : public TransitionFadeTR {
public:
    KITE_TRANSITION_CREATE(TransitionFadeBL)
    ActionInterval* actionWithSize(const Size& size) override;
};

class TransitionFadeUp : public TransitionFadeTR {
public:
    KITE_TRANSITION_CREATE(TransitionFadeUp)
    ActionInterval* actionWithSize(const Size& size) override;
};

class TransitionFadeDown : public TransitionFadeTR {
public:
    KITE_TRANSITION_CREATE(TransitionFadeDown)
    ActionInterval* actionWithSize(const Size& size) override;
};

} // namespace kite
