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

    // False for a null incoming scene or the running scene, and once the transition has started.
    // A second call lets go of the scenes of the first.
    bool initWithDuration(float duration, Scene* scene);

    // Resets both scenes and schedules the hand-over, which runs from the scheduler. Nothing once
    // the transition was cut short, or when it never had scenes.
    void finish();
    void hideOutShowIn();
    // The scheduled hand-over.
    void setNewScene(float dt);

    void onEnter() override;
    // Told before its hand-over (the Director changes scenes, or another transition starts from
    // it), the transition is cut short: its recipe stops, and each of its scenes leaves unless
    // the Director goes on with it (see cutShort).
    void onExitTransitionDidStart() override;
    // Left before its hand-over without being told, it is cut short first.
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

protected:
    // Whether an initWithDuration gave it its scenes; a transition without them runs as an empty
    // scene and never hands over.
    bool hasScenes() const { return _inScene != nullptr; }
    virtual void sceneOrder();
    // A call of finish for the recipes' actions, which may outlive the transition: once the
    // transition is gone it does nothing.
    CallFunc* finishAction();
    // hideOutShowIn for the recipes' actions, guarded like finishAction.
    CallFunc* hideOutShowInAction();
    // Run a recipe action on the outgoing or the incoming scene. A scene that outlives a
    // transition cut short loses these actions and gets back its plain look.
    void runOnOutScene(Action* action);
    void runOnInScene(Action* action);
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
    // Ends the change before its hand-over: the actions of the transition's own nodes and those
    // it ran on its scenes, the scheduled hand-over and the guarded calls stop; a push over the
    // transition keeps its incoming scene in its place on the Director's stack. Each scene still
    // running then leaves (see leave). The transition stays a still picture of both, for a
    // transition that shows it as its outgoing scene.
    void cutShort();
    // What happens to one of the scenes of a transition cut short: it goes on running as the
    // outgoing scene of the Director's next transition; it exits and is kept when the stack
    // holds it or the next transition brings it in; otherwise it exits and is cleaned up.
    void leave(Scene* scene, bool announce);
    void runOnScene(Scene* scene, Action* action);

    std::shared_ptr<TransitionScene*> _self; // what guarded calls hold, cleared once it is over
    std::vector<Action*> _sceneActions;      // retained
    bool _entered = false;
    bool _handedOver = false;
    bool _cutShort = false;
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
