/*
 * Replaces the running scene through an intermediate scene that holds and draws both.
 * initWithDuration picks the two scenes, onEnter enters the incoming one and shuts off input,
 * finish schedules setNewScene, and that gives the incoming scene to the Director. The exit and
 * cleanup after it depend on flags recorded on the way: whether the transition was entered,
 * whether a replacement started it, and whether the hand-over took place.
 */
#include "actions/TransitionScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "base/CreateAutoreleased.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace kite {

namespace {

bool isTransition(const Scene* scene) {
    return dynamic_cast<const TransitionScene*>(scene) != nullptr;
}

// Back to plain: visible or not, at the origin, unscaled, unturned, without an extra transform.
void resetScene(Scene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(Vec2::ZERO);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(static_cast<const Mat4*>(nullptr));
}

} // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionScene>(
        [&](TransitionScene* t) { return t->initWithDuration(duration, scene); });
}

TransitionScene::TransitionScene() : _self(std::make_shared<TransitionScene*>(this)) {
    Director::setTransitionSceneTest(&isTransition);
}

TransitionScene::~TransitionScene() {
    *_self = nullptr;
    for (Action* action : _outSceneActions) action->release();
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    Director* director = Director::getInstance();
    if (!scene || scene == director->getRunningScene()) return false;
    if (!Scene::init()) return false;
    _duration = duration;
    scene->retain();
    _inScene = scene;
    _outScene = director->getRunningScene();
    // With no scene running, an empty one stands in, so the other methods can use _outScene
    // without a null check.
    if (!_outScene) _outScene = Scene::create();
    _outScene->retain();
    // A virtual call, made here and not in the constructor so that a subclass's order takes
    // effect.
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

CallFunc* TransitionScene::guardedCall(void (TransitionScene::*f)()) {
    // The action holds the cell weakly and reaches the transition only through it, so it neither
    // keeps the transition alive nor calls one that is gone.
    std::weak_ptr<TransitionScene*> self = _self;
    return CallFunc::create([self, f] {
        if (auto held = self.lock()) {
            if (*held) ((*held)->*f)();
        }
    });
}

CallFunc* TransitionScene::finishAction() {
    return guardedCall(&TransitionScene::finish);
}

CallFunc* TransitionScene::hideOutShowInAction() {
    return guardedCall(&TransitionScene::hideOutShowIn);
}

void TransitionScene::runOnOutScene(Action* action) {
    // Retained on top of the scene's own hold, so that onExit can still pass the pointer to
    // stopAction after the scene has dropped a finished action.
    action->retain();
    _outSceneActions.push_back(action);
    _outScene->runAction(action);
}

bool TransitionScene::hasDrawableWindow() {
    const Size& win = Director::getInstance()->getWinSize();
    return win.width >= 1 && win.height >= 1;
}

ActionInterval* TransitionScene::orWait(ActionInterval* action) const {
    return action ? action : DelayTime::create(_duration);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _entered = true;
    // Recorded now, because the Director's flag may differ by the time onExit and cleanup need to
    // know how this transition began.
    _startedByReplace = Director::getInstance()->isSendCleanupToScene();
    _eventDispatcher->setEnabled(false);
    // The outgoing scene is only told that its exit begins; its onExit waits for this transition's
    // own, so it keeps running while it is drawn.
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    // After the hand-over the incoming scene belongs to the Director and goes on running, so it
    // only learns that the transition is over.
    if (_handedOver) {
        _inScene->onEnterTransitionDidFinish();
        return;
    }
    // Left before the hand-over: the incoming scene was entered for nothing, and a pushed outgoing
    // scene, still on the Director's stack, returns as it was.
    if (_inScene->isRunning()) _inScene->onExit();
    if (!_startedByReplace) {
        for (Action* action : _outSceneActions) _outScene->stopAction(action);
        resetScene(_outScene, true);
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // This flag is set only in setNewScene, so the first branch belongs to a completed transition
    // and the second to one left early. A transition that was never entered cleans up neither
    // scene.
    if (_isSendCleanupToScene) {
        _outScene->cleanup();
    } else if (_entered && !_handedOver) {
        _inScene->cleanup();
        if (_startedByReplace) _outScene->cleanup();
    }
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    // The second visit paints over the first, so the scene on top has to come last.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

void TransitionScene::finish() {
    resetScene(_inScene, true);
    resetScene(_outScene, false);
    schedule(static_cast<SEL_SCHEDULE>(&TransitionScene::setNewScene), 0);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::setNewScene(float) {
    // An interval of 0 would call this again every frame; unscheduling first makes the hand-over
    // happen once.
    unschedule(static_cast<SEL_SCHEDULE>(&TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // This flag and _handedOver are set before replaceScene, so that the exit and cleanup it
    // brings about find them in place.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    _handedOver = true;
    director->replaceScene(_inScene);
    // finish hid the outgoing scene; a pushed one will be shown again later and must not come back
    // invisible.
    _outScene->setVisible(true);
}

TransitionSceneOriented* TransitionSceneOriented::create(float duration, Scene* scene, int orientation) {
    return createAutoreleased<TransitionSceneOriented>(
        [&](TransitionSceneOriented* t) { return t->initWithDuration(duration, scene, orientation); });
}

bool TransitionSceneOriented::initWithDuration(float duration, Scene* scene, int orientation) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _orientation = orientation;
    return true;
}

} // namespace kite
