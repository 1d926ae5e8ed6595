/*
 * Scene transitions that move whole scenes across the window. In the move-in kind the incoming
 * scene travels over a resting outgoing one; in the slide-in kind both travel together by the same
 * distance. The two onEnter methods fix the order of steps, and the direction classes supply the
 * start position and, for slides, the movement and which scene is on top.
 */
#include "actions/transitions/TransitionMoves.h"

#include "2d/DirectorMetrics.h"
#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"
#include "core/Director.h"

namespace kite {

namespace {

// The slide distances: half a point short of the window, so the scenes overlap.
float slideWidth() {
    return winSize().width - 0.5f;
}

float slideHeight() {
    return winSize().height - 0.5f;
}

ActionInterval* easeOutByTwo(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}

} // namespace

// --- Move-in ------------------------------------------------------------------------------------

void TransitionMoveInL::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    // The start position must be set before the move runs, since the move goes from wherever the
    // scene is to the origin.
    prepareScenes();
    ActionInterval* move = action();
    runOnInScene(Sequence::createOfTwo(easeActionWithAction(move), finishAction()));
}

ActionInterval* TransitionMoveInL::action() {
    return MoveTo::create(_duration, Vec2::ZERO);
}

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
    return easeOutByTwo(action);
}

void TransitionMoveInL::prepareScenes() {
    _inScene->setPosition(-winSize().width, 0);
}

void TransitionMoveInR::prepareScenes() {
    _inScene->setPosition(winSize().width, 0);
}

void TransitionMoveInT::prepareScenes() {
    _inScene->setPosition(0, winSize().height);
}

void TransitionMoveInB::prepareScenes() {
    _inScene->setPosition(0, -winSize().height);
}

// --- Slide-in -----------------------------------------------------------------------------------

void TransitionSlideInL::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    prepareScenes();
    ActionInterval* in = action();
    // A second action is made because one action object can't drive two scenes at once. Both get
    // the same easing, so the scenes keep their distance all the way.
    ActionInterval* out = action();
    runOnInScene(easeActionWithAction(in));
    // Only one of the two sequences carries the finish action, so the transition ends once.
    runOnOutScene(Sequence::createOfTwo(easeActionWithAction(out), finishAction()));
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action) {
    return easeOutByTwo(action);
}

ActionInterval* TransitionSlideInL::action() {
    // In a window 480 wide, the incoming scene goes from -479.5 to 0 and the outgoing one from 0
    // to 479.5.
    return MoveBy::create(_duration, Vec2(slideWidth(), 0));
}

void TransitionSlideInL::sceneOrder() {
    _isInSceneOnTop = false;
}

void TransitionSlideInL::prepareScenes() {
    _inScene->setPosition(-slideWidth(), 0);
}

ActionInterval* TransitionSlideInR::action() {
    return MoveBy::create(_duration, Vec2(-slideWidth(), 0));
}

void TransitionSlideInR::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionSlideInR::prepareScenes() {
    _inScene->setPosition(slideWidth(), 0);
}

ActionInterval* TransitionSlideInT::action() {
    // The movement must cancel the start offset in prepareScenes: from +slideHeight down by
    // slideHeight ends at 0. Changing one without the other leaves the scene off its place.
    return MoveBy::create(_duration, Vec2(0, -slideHeight()));
}

void TransitionSlideInT::sceneOrder() {
    _isInSceneOnTop = false;
}

void TransitionSlideInT::prepareScenes() {
    _inScene->setPosition(0, slideHeight());
}

ActionInterval* TransitionSlideInB::action() {
    return MoveBy::create(_duration, Vec2(0, slideHeight()));
}

void TransitionSlideInB::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionSlideInB::prepareScenes() {
    _inScene->setPosition(0, -slideHeight());
}

} // namespace kite
