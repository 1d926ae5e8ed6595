#pragma once

#include "base/CreateAutoreleased.h"
#include "core/Scene.h"

#include <memory>
#include <vector>

namespace kite {

class Action;
class ActionInterval;
class CallFunc;

// The (duration, scene) creator of a transition class: null where initWithDuration fails.
#define KITE_TRANSITION_CREATE(Class)                                                                        \
    static Class* create(float duration, Scene* scene) {                                                     \
        return createAutoreleased<Class>([&](Class* t) { return t->initWithDuration(duration, scene); });    \
    }

// A scene the Director runs for a time in place of the running scene: it holds the outgoing and
// the incoming scene, draws both, animates them with actions and then hands the incoming scene
// to the Director. No input reaches any listener while it runs.
class TransitionScene : public Scene {
public:
    // Null for a null incoming scene or the running scene.
    static TransitionScene* create(float duration, Scene* scene);

    // Registers the Director's test for transitions.
    TransitionScene();
    ~TransitionScene() override;

    // False for a null incoming scene or the running scene.
    bool initWithDuration(float duration, Scene* scene);

    // Resets both scenes and schedules the hand-over, which runs from the scheduler.
    void finish();
    void hideOutShowIn();
    // The scheduled hand-over.
    void setNewScene(float dt);

    void onEnter() override;
    // Left before its hand-over, it also exits the incoming scene, and a pushed outgoing scene
    // gets back its place and look without the recipe's actions.
    void onExit() override;
    // Left before its hand-over, it also cleans up the incoming scene, and the outgoing one when
    // a replacement started it.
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
    // hideOutShowIn for the recipes' actions, guarded like finishAction.
    CallFunc* hideOutShowInAction();
    // Runs a recipe action on the outgoing scene. A pushed outgoing scene outlives a transition
    // left before its hand-over: such actions are then stopped and the scene reset.
    void runOnOutScene(Action* action);
    // The action, or a wait of the duration when it could not be made.
    ActionInterval* orWait(ActionInterval* action) const;
    // Whether the window has an area to draw a grid or a picture of.
    static bool hasDrawableWindow();

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;

    // Calls f on the transition while it exists.
    CallFunc* guardedCall(void (TransitionScene::*f)());

private:
    std::shared_ptr<TransitionScene*> _self; // what finish actions hold, cleared on destruction
    std::vector<Action*> _outSceneActions;   // retained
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
    int getOrientation() const { return _orientation; }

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
