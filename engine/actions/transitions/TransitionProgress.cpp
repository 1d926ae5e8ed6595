/*
 * Captures one scene into a render texture and lets a progress timer wipe that picture over the
 * live scenes. onEnter asks prepareProgress which scene to capture and which way the percentage
 * runs, then makeProgressNode for the timer, and captures only if it got one. finishAction follows
 * the wipe, and onExit removes the timer node.
 */
#include "actions/transitions/TransitionProgress.h"

#include "2d/DirectorMetrics.h"
#include "2d/nodes/ProgressTimer.h"
#include "2d/nodes/RenderTexture.h"
#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/ProgressActions.h"
#include "actions/Sequence.h"
#include "core/Director.h"

namespace kite {

void TransitionProgress::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    prepareProgress();
    const Size& win = winSize();
    RenderTexture* texture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    Node* node = nullptr;
    if (texture) {
        texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
        texture->setPosition(win.width / 2, win.height / 2);
        texture->setAnchorPoint(Vec2(0.5f, 0.5f));
        node = makeProgressNode(texture);
    }
    if (!node) {
        // Nothing to wipe: the scenes as they are, and the end on time.
        runAction(Sequence::createOfTwo(DelayTime::create(_duration), finishAction()));
        return;
    }
    texture->beginWithClear(0, 0, 0, 1);
    _sceneToBeModified->visit();
    texture->end();
    // Only after the capture, which would otherwise find a hidden scene and keep just the black of
    // the clear. Hiding it lets the shrinking picture uncover the incoming scene.
    if (_sceneToBeModified == _outScene) hideOutShowIn();
    node->runAction(Sequence::createOfTwo(ProgressFromTo::create(_duration, _from, _to), finishAction()));
    addChild(node, 2, kTransitionProgressTag);
}

void TransitionProgress::onExit() {
    removeChildByTag(kTransitionProgressTag, true);
    TransitionScene::onExit();
}

void TransitionProgress::sceneOrder() {
    _isInSceneOnTop = false;
}

Node* TransitionProgress::makeProgressNode(RenderTexture*) {
    return nullptr;
}

void TransitionProgress::prepareProgress() {
    _sceneToBeModified = _outScene;
    _from = 100;
    _to = 0;
}

Node* TransitionProgress::makeWipe(RenderTexture* texture, const ProgressWipe& wipe) const {
    ProgressTimer* node = ProgressTimer::create(texture->getSprite());
    if (!node) return nullptr;
    node->getSprite()->setFlippedY(true);
    if (wipe.radial) {
        node->setType(ProgressTimer::Type::RADIAL);
        node->setReverseDirection(wipe.reverseDirection);
    } else {
        node->setType(ProgressTimer::Type::BAR);
        node->setMidpoint(wipe.midpoint);
        node->setBarChangeRate(wipe.barChangeRate);
    }
    // Has to match _from, as the node may be drawn before ProgressFromTo first sets the
    // percentage: 100 for wipes of the outgoing scene, 0 for kInOutWipe.
    node->setPercentage(wipe.startPercentage);
    const Size& win = winSize();
    node->setPosition(win.width / 2, win.height / 2);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

void TransitionProgressInOut::prepareProgress() {
    _sceneToBeModified = _inScene;
    _from = 0;
    _to = 100;
}

void TransitionProgressInOut::sceneOrder() {
    // The live outgoing scene has to cover the live incoming one, which would otherwise show in
    // full before its picture has grown.
    _isInSceneOnTop = false;
}

} // namespace kite
