#pragma once

#include "actions/transitions/TransitionScene.h"

namespace kite {

// The incoming scene moves in from the left over the still outgoing scene, easing out.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    KITE_TRANSITION_CREATE(TransitionMoveInL)

    void onEnter() override;
    // A new, unstarted move to the origin over the duration.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    // Puts the incoming scene where it starts.
    virtual void prepareScenes();
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    KITE_TRANSITION_CREATE(TransitionMoveInR)

protected:
    void prepareScenes() override;
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    KITE_TRANSITION_CREATE(TransitionMoveInT)

protected:
    void prepareScenes() override;
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    KITE_TRANSITION_CREATE(TransitionMoveInB)

protected:
    void prepareScenes() override;
};

// Both scenes slide right together, the incoming one pushing the outgoing one out; they overlap
// by half a point where they meet. The outgoing scene draws on top.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    KITE_TRANSITION_CREATE(TransitionSlideInL)

    void onEnter() override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    // A new, unstarted move by the slide distance over the duration.
    virtual ActionInterval* action();

protected:
    void sceneOrder() override;
    virtual void prepareScenes();
};

// Slides left; the incoming scene on top.
class TransitionSlideInR : public TransitionSlideInL {
public:
    KITE_TRANSITION_CREATE(TransitionSlideInR)
    ActionInterval* action() override;

protected:
    void sceneOrder() override;
    void prepareScenes() override;
};

// Slides down; the outgoing scene on top.
class TransitionSlideInT : public TransitionSlideInL {
public:
    KITE_TRANSITION_CREATE(TransitionSlideInT)
    ActionInterval* action() override;

protected:
    void sceneOrder() override;
    void prepareScenes() override;
};

// Slides up; the incoming scene on top.
class TransitionSlideInB : public TransitionSlideInL {
public:
    KITE_TRANSITION_CREATE(TransitionSlideInB)
    ActionInterval* action() override;

protected:
    void sceneOrder() override;
    void prepareScenes() override;
};

} // namespace kite
