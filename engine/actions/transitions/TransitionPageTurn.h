#pragma once

#include "actions/transitions/TransitionScene.h"
#include "math/Geometry.h"
#include "renderer/CustomCommand.h"

namespace kite {

class NodeGrid;

// The outgoing scene turns away like a page; backwards, the incoming page turns back in over
// the outgoing one. The page on top is drawn with polygon offset so that its curl stays in
// front of the flat page in the depth test.
class TransitionPageTurn : public TransitionScene {
public:
    // Null where TransitionScene::create is.
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);

    TransitionPageTurn();
    ~TransitionPageTurn() override;

    bool initWithDuration(float duration, Scene* scene, bool backwards);
    // The page turn over the grid, run backwards in time when the transition is.
    ActionInterval* actionWithSize(const Size& size);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    NodeGrid* getInGridNode() const { return _inSceneNodeGrid; }
    NodeGrid* getOutGridNode() const { return _outSceneNodeGrid; }
    // The polygon offset the page on top is drawn with (factor and units alike).
    static constexpr float kPolygonOffset = -20.0f;

protected:
    void sceneOrder() override;

    NodeGrid* _inSceneNodeGrid = nullptr;  // retained
    NodeGrid* _outSceneNodeGrid = nullptr; // retained
    bool _back = false;
    CustomCommand _enableOffsetCmd;
    CustomCommand _disableOffsetCmd;
};

} // namespace kite
