/*
 * Builds the actions for three scene changes that scale both scenes. Each onEnter lets the base
 * class set up first, stops if a scene is missing, puts the scenes at their starting scale and
 * anchor, and then runs one action on each. The finish action follows the animation of one scene
 * only, so it runs once, when the full duration has passed.
 */
#include "actions/transitions/TransitionZooms.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/JumpActions.h"
#include "actions/RotateActions.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "core/Director.h"

namespace kite {

void TransitionRotoZoom::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float half = _duration / 2;
    // With a duration of 2 the shrink and spin take the first second and the delay the next.
    // Reversing the sequence puts the delay first, so the incoming scene waits at 0.001 and is
    // then multiplied by 1000, back to full size.
    auto* rotozoom = Sequence::createOfTwo(
        Spawn::createOfTwo(ScaleBy::create(half, 0.001f), RotateBy::create(half, 720.0f)),
        DelayTime::create(half));
    runOnOutScene(rotozoom);
    runOnInScene(Sequence::createOfTwo(rotozoom->reverse(), finishAction()));
}

void TransitionJumpZoom::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    const Size& win = Director::getInstance()->getWinSize();
    _inScene->setScale(0.5f);
    _inScene->setPosition(win.width, 0);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float quarter = _duration / 4;
    // On a window 800 wide this is a move of 800 to the left in two hops 200 high. The incoming
    // scene starts at x = 800, so its clone of the jump lands it at 0.
    JumpBy* jump = JumpBy::create(quarter, Vec2(-win.width, 0), win.width / 4, 2);
    auto* scaleIn = ScaleTo::create(quarter, 1.0f);
    auto* scaleOut = ScaleTo::create(quarter, 0.5f);
    runOnOutScene(Sequence::createOfTwo(scaleOut, jump));
    // Each scene jumps with its own action: one action object cannot run on two nodes.
    runOnInScene(Sequence::create(DelayTime::create(_duration / 2),
                                  Sequence::createOfTwo(jump->clone(), scaleIn), finishAction(), nullptr));
}

void TransitionShrinkGrow::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(2.0f / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));
    auto* scaleOut = ScaleTo::create(_duration, 0.01f);
    auto* scaleIn = ScaleTo::create(_duration, 1.0f);
    runOnInScene(easeActionWithAction(scaleIn));
    runOnOutScene(Sequence::createOfTwo(easeActionWithAction(scaleOut), finishAction()));
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}

} // namespace kite
