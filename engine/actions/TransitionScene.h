#pragma once

#include "core/Scene.h"

#include <memory>

namespace kite {

class ActionInterval;
class CallFunc;

// A scene the Director runs for a time in place of the running scene: it holds the outgoing and
// the incoming scene, draws both, animates them with actions and then hands the incoming scene
// to the Director. No input reaches any listener while it runs.
class TransitionScene : public Scene {
public:
    // Null for a null incoming scene or the running scene.
    static TransitionScene* create(float duration, Scene* scene);

    // Registers the Director's test for transitions.
    TransitionScene();
    // A transition left before its hand-over exits and cleans up the incoming scene, and the
    // outgoing one when a replacement started it.
    ~TransitionScene() override;

    // False for a null incoming scene or the running scene.
    bool initWithDuration(float duration, Scene* scene);

    // Resets both scenes and schedules the hand-over, which runs from the scheduler.
    void finish();
    void hideOutShowIn();
    // The scheduled hand-over.
    void setNewScene(float dt);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

protected:
    virtual void sceneOrder();
    // A call of finish for the recipes' actions, which may outlive the transition: once the
    // transition is gone it does nothing.
    CallFunc* finishAction();

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;

private:
    std::shared_ptr<TransitionScene*> _self; // what finish actions hold, cleared on destruction
    bool _entered = false;
    bool _handedOver = false;
    bool _startedByReplace = false;
};

// A transition with an orientation, for the flips.
class TransitionSceneOriented : public TransitionScene {
public:
    // Null where TransitionScene::create is.
    static TransitionSceneOriented* create(float duration, Scene* scene, int orientation);

    bool initWithDuration(float duration, Scene* scene, int orientation);

protected:
    int _orientation = 0;
};

// What transitions that ease their main action implement.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

} // namespace kite
