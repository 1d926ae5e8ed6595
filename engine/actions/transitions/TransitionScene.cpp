#include "actions/transitions/TransitionScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "base/CreateAutoreleased.h"
#include "base/Scheduler.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace kite {

namespace {

// A transition drives the change only once it has its scenes; one never initialised is a plain
// scene to the Director.
bool isTransition(const Scene* scene) {
    const auto* transition = dynamic_cast<const TransitionScene*>(scene);
    return transition && transition->getInScene();
}

// The transition the Director switches to at its next frame, if any.
TransitionScene* nextTransition() {
    if (!Director::hasInstance()) return nullptr;
    return dynamic_cast<TransitionScene*>(Director::getInstance()->getNextScene());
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
    for (Action* action : _sceneActions) action->release();
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    Director* director = Director::getInstance();
    if (!scene || scene == director->getRunningScene()) return false;
    // Its scenes are in use from its start on.
    if (_entered || isRunning()) return false;
    if (!Scene::init()) return false;
    _duration = duration;
    scene->retain();
    if (_inScene) _inScene->release();
    _inScene = scene;
    Scene* outScene = director->getRunningScene();
    if (!outScene) outScene = Scene::create();
    outScene->retain();
    if (_outScene) _outScene->release();
    _outScene = outScene;
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

CallFunc* TransitionScene::guardedCall(void (TransitionScene::*f)()) {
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

void TransitionScene::runOnScene(Scene* scene, Action* action) {
    action->retain();
    _sceneActions.push_back(action);
    scene->runAction(action);
}

void TransitionScene::runOnOutScene(Action* action) {
    runOnScene(_outScene, action);
}

void TransitionScene::runOnInScene(Action* action) {
    runOnScene(_inScene, action);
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
    // Never initialised: an empty scene, without a hand-over.
    if (!hasScenes()) return;
    _entered = true;
    _eventDispatcher->setEnabled(false);
    // A transition this one starts from was told by the Director already.
    auto* outTransition = dynamic_cast<TransitionScene*>(_outScene);
    if (!outTransition || !outTransition->_cutShort) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExitTransitionDidStart() {
    if (_cutShort) return;
    Scene::onExitTransitionDidStart();
    if (!_entered) return;
    if (!_handedOver) cutShort();
    // The Director exits a transition it leaves for a plain scene, and a transition exits its
    // outgoing scene; one that neither will exit leaves now.
    TransitionScene* next = nextTransition();
    if (next && next != this && next->getOutScene() != this) {
        onExit();
        if (Director::getInstance()->isSendCleanupToScene()) cleanup();
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!_entered) return;
    _eventDispatcher->setEnabled(true);
    if (_handedOver) {
        // Scenes the Director let go of in the meantime are not told again.
        if (_outScene->isRunning()) _outScene->onExit();
        if (_inScene->isRunning()) _inScene->onEnterTransitionDidFinish();
        return;
    }
    if (_entered && !_cutShort) cutShort();
}

void TransitionScene::cleanup() {
    if (_entered && !_handedOver && !_cutShort) cutShort();
    Scene::cleanup();
    if (_handedOver && _isSendCleanupToScene) _outScene->cleanup();
}

void TransitionScene::cutShort() {
    _cutShort = true;
    *_self = nullptr;
    // The recipe's own nodes and actions, and a hand-over already scheduled.
    Scene::cleanup();
    for (Action* action : _sceneActions) _actionManager->removeAction(action);
    if (Director::hasInstance()) Director::getInstance()->replaceSceneUnderTop(this, _inScene);
    leave(_outScene, false);
    leave(_inScene, true);
}

void TransitionScene::leave(Scene* scene, bool announce) {
    // Not running: never entered, or let go of by the Director already (popped off its stack).
    if (!scene->isRunning()) return;
    TransitionScene* next = nextTransition();
    if (next && next != this && next->getOutScene() == scene) {
        resetScene(scene, true);
        return;
    }
    const bool kept = (Director::hasInstance() && Director::getInstance()->isSceneInStack(scene)) ||
                      (next && next != this && next->getInScene() == scene);
    if (announce) scene->onExitTransitionDidStart();
    scene->onExit();
    if (kept) {
        resetScene(scene, true);
    } else {
        scene->cleanup();
    }
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    if (!hasScenes()) return;
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

void TransitionScene::finish() {
    if (_cutShort || !hasScenes()) return;
    resetScene(_inScene, true);
    resetScene(_outScene, false);
    schedule(static_cast<SEL_SCHEDULE>(&TransitionScene::setNewScene), 0);
}

void TransitionScene::hideOutShowIn() {
    if (!hasScenes()) return;
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::setNewScene(float) {
    unschedule(static_cast<SEL_SCHEDULE>(&TransitionScene::setNewScene));
    if (_cutShort || !hasScenes()) return;
    Director* director = Director::getInstance();
    _isSendCleanupToScene = director->isSendCleanupToScene();
    _handedOver = true;
    director->replaceScene(_inScene);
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
