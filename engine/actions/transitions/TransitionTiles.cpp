/*
 * Runs tile and split effects on a grid node that draws a scene in pieces. The onEnter methods
 * build the effect and give it to runOnGrid, which passes it through easeActionWithAction and runs
 * it on the node, followed by finishAction and StopGrid. The node is not added as a child, so
 * runOnGrid, onExit and draw enter, leave and visit it by hand. The split transitions change its
 * target from the outgoing to the incoming scene halfway; the turn-off and fade transitions keep
 * the outgoing one.
 */
#include "actions/transitions/TransitionTiles.h"

#include "2d/nodes/NodeGrid.h"
#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/Sequence.h"
#include "actions/grid/GridAction.h"
#include "actions/grid/TiledGridEffects.h"
#include "core/Director.h"

#include <cmath>

namespace kite {

namespace {

constexpr float kTilesHigh = 12.0f;

Size tiledGridSize() {
    return Size(static_cast<float>(transitionTilesAcross(Director::getInstance()->getWinSize())), kTilesHigh);
}

} // namespace

int transitionTilesAcross(const Size& window) {
    if (!(window.height > 0) || !(window.width > 0)) return 0;
    // At 1024 by 768 this is 16, which makes the tiles square; at 1136 by 640 it is 21.3, cut to
    // 21. A window narrower than a twelfth of its height gives 0.
    const float across = kTilesHigh * window.width / window.height;
    // Also keeps infinity out of the cast, which is undefined for values an int cannot hold.
    if (!(across < 1e6f)) return 0; // not a grid anything can draw
    return static_cast<int>(across);
}

// --- The grid base ------------------------------------------------------------------------------

TransitionGridScene::TransitionGridScene() : _outSceneNodeGrid(NodeGrid::create()) {
    _outSceneNodeGrid->retain();
}

TransitionGridScene::~TransitionGridScene() {
    _outSceneNodeGrid->release();
}

void TransitionGridScene::runOnGrid(ActionInterval* action) {
    if (!hasDrawableWindow()) action = nullptr; // no grid to draw into
    _outSceneNodeGrid->setTarget(_outScene);
    _outSceneNodeGrid->onEnter();
    // orWait sits inside the easing, so an effect that could not be made is replaced by a wait
    // before it is wrapped. finishAction only schedules the hand-over, which leaves StopGrid its
    // turn after it.
    _outSceneNodeGrid->runAction(
        Sequence::create(easeActionWithAction(orWait(action)), finishAction(), StopGrid::create(), nullptr));
}

void TransitionGridScene::onExit() {
    _outSceneNodeGrid->setTarget(nullptr);
    _outSceneNodeGrid->onExit();
    // Left before its end, the recipe would otherwise keep the grid node in the action manager.
    _outSceneNodeGrid->stopAllActions();
    TransitionScene::onExit();
}

void TransitionGridScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    if (!hasScenes()) return;
    if (_isInSceneOnTop) {
        _outSceneNodeGrid->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outSceneNodeGrid->visit(renderer, transform, flags);
    }
}

// --- Turn-off tiles -----------------------------------------------------------------------------

void TransitionTurnOffTiles::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    runOnGrid(TurnOffTiles::create(_duration, tiledGridSize()));
}

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) {
    return action;
}

void TransitionTurnOffTiles::sceneOrder() {
    _isInSceneOnTop = false;
}

// --- Split columns and rows ---------------------------------------------------------------------

void TransitionSplitCols::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    ActionInterval* split = action();
    ActionInterval* back = split ? split->reverse() : nullptr;
    Sequence* seq = nullptr;
    if (back) {
        // With a duration of 1 second the split takes 0.5, the target changes while the columns
        // are apart, and the reverse takes the other 0.5.
        seq = Sequence::create(
            split,
            guardedCall(static_cast<void (TransitionScene::*)()>(&TransitionSplitCols::retargetToInScene)),
            back, nullptr);
    }
    runOnGrid(seq);
}

void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    if (!hasScenes()) return;
    // Only the grid node is visited, as its target is the one scene to be seen in either half; the
    // base draw would show the incoming scene too early.
    _outSceneNodeGrid->visit(renderer, transform, flags);
}

ActionInterval* TransitionSplitCols::action() {
    return SplitCols::create(_duration / 2, 3);
}

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    // Wraps the whole sequence, so the two halves share one ease instead of each speeding up and
    // slowing down by itself.
    return EaseInOut::create(action, 3.0f);
}

void TransitionSplitCols::retargetToInScene() {
    _outSceneNodeGrid->setTarget(_inScene);
}

ActionInterval* TransitionSplitRows::action() {
    return SplitRows::create(_duration / 2, 3);
}

// --- Tile fades ---------------------------------------------------------------------------------

void TransitionFadeTR::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    runOnGrid(actionWithSize(tiledGridSize()));
}

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) {
    return FadeOutTRTiles::create(_duration, size);
}

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) {
    return action;
}

void TransitionFadeTR::sceneOrder() {
    // The outgoing scene draws last, so tiles that vanish uncover the incoming one.
    _isInSceneOnTop = false;
}

ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) {
    return FadeOutBLTiles::create(_duration, size);
}

ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) {
    return FadeOutUpTiles::create(_duration, size);
}

ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}

} // namespace kite
