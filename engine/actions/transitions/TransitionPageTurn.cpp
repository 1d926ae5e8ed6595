/*
 * Turns one scene like a page over the other by drawing both through grid nodes that the
 * transition retains but does not add as children. For that reason onEnter, onExit and draw pass
 * entering, leaving and visiting on to them by hand. The flag _back, set at initialisation,
 * decides through sceneOrder which grid is drawn last and in onEnter which grid runs the turn; the
 * two have to agree. The turn is followed by finishAction, which schedules the hand-over.
 */
#include "actions/transitions/TransitionPageTurn.h"

#include "2d/nodes/NodeGrid.h"
#include "actions/CallFunc.h"
#include "actions/InstantActions.h"
#include "actions/ReverseTime.h"
#include "actions/Sequence.h"
#include "actions/grid/GridEffects.h"
#include "core/Director.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

namespace kite {

namespace {

void beginPolygonOffset() {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the depths of filled polygons towards the viewer, which lets the curl
    // win the depth test against the flat page.
    glPolygonOffset(TransitionPageTurn::kPolygonOffset, TransitionPageTurn::kPolygonOffset);
}

void endPolygonOffset() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
}

} // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    return createAutoreleased<TransitionPageTurn>(
        [&](TransitionPageTurn* t) { return t->initWithDuration(duration, scene, backwards); });
}

TransitionPageTurn::TransitionPageTurn()
    : _inSceneNodeGrid(NodeGrid::create()), _outSceneNodeGrid(NodeGrid::create()) {
    _inSceneNodeGrid->retain();
    _outSceneNodeGrid->retain();
}

TransitionPageTurn::~TransitionPageTurn() {
    _inSceneNodeGrid->release();
    _outSceneNodeGrid->release();
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards) {
    // sceneOrder, called by the initialisation, reads it; a refused call keeps the old one.
    const bool was = _back;
    _back = backwards;
    if (TransitionScene::initWithDuration(duration, scene)) return true;
    _back = was;
    return false;
}

void TransitionPageTurn::sceneOrder() {
    _isInSceneOnTop = _back;
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& size) {
    PageTurn3D* turn = PageTurn3D::create(_duration, size);
    if (!turn || !_back) return turn;
    return ReverseTime::create(turn);
}

void TransitionPageTurn::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    _inSceneNodeGrid->setTarget(_inScene);
    _outSceneNodeGrid->setTarget(_outScene);
    _inSceneNodeGrid->onEnter();
    _outSceneNodeGrid->onEnter();
    const Size& win = Director::getInstance()->getWinSize();
    // A square window takes the second case. At 1024 by 768 the 16 by 12 grid gives cells of 64 by
    // 64.
    const Size grid = win.width > win.height ? Size(16, 12) : Size(12, 16);
    ActionInterval* turn = orWait(hasDrawableWindow() ? actionWithSize(grid) : nullptr);
    if (!_back) {
        _outSceneNodeGrid->runAction(Sequence::create(turn, finishAction(), StopGrid::create(), nullptr));
    } else {
        // Hidden until the sequence's Show runs; otherwise the flat incoming page could cover the
        // outgoing one before the reversed turn has curled it away.
        _inSceneNodeGrid->setVisible(false);
        _inSceneNodeGrid->runAction(
            Sequence::create(Show::create(), turn, finishAction(), StopGrid::create(), nullptr));
    }
}

void TransitionPageTurn::onExit() {
    _outSceneNodeGrid->setTarget(nullptr);
    _inSceneNodeGrid->setTarget(nullptr);
    _outSceneNodeGrid->onExit();
    _inSceneNodeGrid->onExit();
    // Left before its end, the recipe would otherwise keep a grid node in the action manager.
    _outSceneNodeGrid->stopAllActions();
    _inSceneNodeGrid->stopAllActions();
    TransitionScene::onExit();
}

void TransitionPageTurn::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Not TransitionScene::draw, which would visit both scenes a second time without their grids.
    Scene::draw(renderer, transform, flags);
    if (!hasScenes()) return;
    NodeGrid* under = _isInSceneOnTop ? _outSceneNodeGrid : _inSceneNodeGrid;
    NodeGrid* over = _isInSceneOnTop ? _inSceneNodeGrid : _outSceneNodeGrid;
    under->visit(renderer, transform, flags);
    _enableOffsetCmd.init(_globalZOrder);
    _enableOffsetCmd.func = beginPolygonOffset;
    // The GL state has to change when the renderer executes its queue, not now, so both switches
    // go in as commands around those of the upper page.
    renderer->addCommand(&_enableOffsetCmd);
    over->visit(renderer, transform, flags);
    _disableOffsetCmd.init(_globalZOrder);
    _disableOffsetCmd.func = endPolygonOffset;
    renderer->addCommand(&_disableOffsetCmd);
}

} // namespace kite
