/*
 * Two scene transitions that work through a layer placed over both scenes under a shared tag. One
 * fades a colour in and out on that layer and swaps the scenes in between; the other puts a
 * picture of each scene on it and fades the outgoing one. Both start their actions in onEnter, end
 * them with the base class's finish action, and take the layer off in onExit through
 * removeTransitionLayer.
 */
#include "actions/transitions/TransitionFade.h"

#include "2d/layers/Layer.h"
#include "2d/nodes/RenderTexture.h"
#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeActions.h"
#include "actions/Sequence.h"
#include "core/Director.h"

#include <GLES2/gl2.h>

namespace kite {

void removeTransitionLayer(Node* transition, int tag) {
    Node* layer = transition->getChildByTag(tag);
    if (!layer) return;
    // Removal may drop the last reference, so this one keeps the layer alive until its cleanup is
    // done; the release below balances it.
    layer->retain();
    transition->removeChildByTag(tag, false);
    layer->cleanup();
    layer->release();
}

// --- Fade ---------------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B(0, 0, 0));
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // Alpha starts at 0, so the layer is invisible until FadeIn raises it: red (255, 0, 0) is
    // stored as (255, 0, 0, 0).
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    LayerColor* layer = LayerColor::create(_color);
    _inScene->setVisible(false);
    addChild(layer, 2, kTransitionFadeLayerTag);
    Node* cover = getChildByTag(kTransitionFadeLayerTag);
    const float half = _duration / 2;
    // A duration of 1 second gives 0.5 to cover, the swap while the colour is opaque, and 0.5 to
    // uncover. The finish action must come last, as it ends the transition.
    cover->runAction(Sequence::create(FadeIn::create(half), hideOutShowInAction(), FadeOut::create(half),
                                      finishAction(), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    removeTransitionLayer(this, kTransitionFadeLayerTag);
}

// --- Cross-fade ---------------------------------------------------------------------------------

namespace {

// A picture of the scene the size of the window, centred; null when none can be made.
RenderTexture* pictureOf(Scene* scene) {
    const Size& win = Director::getInstance()->getWinSize();
    RenderTexture* texture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!texture) return nullptr;
    texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(win.width / 2, win.height / 2);
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    // What is drawn between begin and end goes into the texture, so this one visit captures the
    // scene as it stands now.
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

} // namespace

void TransitionCrossFade::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    RenderTexture* inTexture = pictureOf(_inScene);
    // The second picture is tried only after the first succeeds, so a non-null outTexture means
    // that both exist.
    RenderTexture* outTexture = inTexture ? pictureOf(_outScene) : nullptr;
    _hasPictures = outTexture != nullptr;
    if (_hasPictures) {
        // The incoming picture is added to what lies below it, and the outgoing one is mixed over
        // it by its alpha, so lowering that alpha reveals the incoming scene.
        inTexture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
        outTexture->getSprite()->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        // Both have the same order value, so the incoming picture is added first to lie beneath
        // the outgoing one.
        layer->addChild(inTexture);
        layer->addChild(outTexture);
        inTexture->getSprite()->setOpacity(255);
        outTexture->getSprite()->setOpacity(255);
        // Runs on the outgoing sprite, not the layer, so that the incoming picture keeps its full
        // opacity.
        outTexture->getSprite()->runAction(
            Sequence::create(FadeTo::create(_duration, 0), hideOutShowInAction(), finishAction(), nullptr));
    } else {
        // No pictures: the live scenes are drawn as they are, and the end comes on time.
        layer->runAction(
            Sequence::create(DelayTime::create(_duration), hideOutShowInAction(), finishAction(), nullptr));
    }
    addChild(layer, 2, kTransitionFadeLayerTag);
}

void TransitionCrossFade::onExit() {
    removeTransitionLayer(this, kTransitionFadeLayerTag);
    TransitionScene::onExit();
}

void TransitionCrossFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // With pictures up, drawing the live scenes as well would show them underneath the fade.
    if (!_hasPictures) TransitionScene::draw(renderer, transform, flags);
}

} // namespace kite
