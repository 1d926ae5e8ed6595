/*
 * Drives a skeleton node from named animations. Initialisation loads the skeleton, then builds the
 * mix data on it and the track state on that; each update advances the state, lets it pose the
 * skeleton and recomputes the world transforms. Track calls look the name up and pass the
 * animation to the state. Events come back through a static callback to a virtual method, which
 * forwards them to one weakly held listener.
 */
#include "skeleton/SkeletonAnimation.h"

#include "base/CreateAutoreleased.h"
#include "base/Log.h"

namespace spine {
namespace {

// Keeps the node alive while listeners, which may release it, run inside a call.
class KeepAlive {
public:
    // The object must not be null. Declare this before the other work in a call, so that the
    // release, which may delete the node, comes last.
    explicit KeepAlive(kite::Ref* object) : _object(object) { _object->retain(); }
    ~KeepAlive() { _object->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    kite::Ref* _object;
};

} // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     const std::string& atlasFile, float scale) {
    return kite::createAutoreleased<SkeletonAnimation>(
        [&](SkeletonAnimation* node) { return node->initWithFile(skeletonDataFile, atlasFile, scale); });
}

SkeletonAnimation::~SkeletonAnimation() {
    _state.reset();
    _stateData.reset();
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                     float scale) {
    // The base goes first: it fills _skeletonData, which the mix data below is built on.
    if (!Skeleton::initWithFile(skeletonDataFile, atlasFile, scale)) return false;
    _listenerInstance = nullptr;
    _listenerMethod = nullptr;
    _ownsAnimationStateData = true;
    _stateData = std::make_unique<spAnimationStateData>(*_skeletonData);
    // The node passes itself as the context that stateListener casts back.
    _state = std::make_unique<spAnimationState>(*_stateData, this, &SkeletonAnimation::stateListener);
    return true;
}

void SkeletonAnimation::update(float delta) {
    KeepAlive keep(this);
    Skeleton::update(delta);
    if (!_state) return;
    _state->update(delta * _timeScale);
    // This writes the bones' local values, so the world transforms must be recomputed after it.
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration) {
    // An unknown name stores nothing: the state data returns false, which is dropped here.
    if (_stateData) _stateData->setMix(fromAnimation, toAnimation, duration);
}

spAnimation* SkeletonAnimation::findAnimation(const std::string& name) const {
    // A node without skeleton data takes the same path as a missing name: logged, then null.
    spAnimation* animation = _skeletonData ? _skeletonData->findAnimation(name) : nullptr;
    if (!animation) kite::log("Spine: Animation not found: %s", name.c_str());
    return animation;
}

spTrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    spAnimation* animation = findAnimation(name);
    if (!animation || !_state) return nullptr;
    KeepAlive keep(this);
    return _state->setAnimation(trackIndex, animation, loop);
}

spTrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                              float delay) {
    spAnimation* animation = findAnimation(name);
    if (!animation || !_state) return nullptr;
    KeepAlive keep(this);
    return _state->addAnimation(trackIndex, animation, loop, delay);
}

spTrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks() {
    if (!_state) return;
    KeepAlive keep(this);
    _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    if (!_state) return;
    KeepAlive keep(this);
    _state->clearTrack(trackIndex);
}

void SkeletonAnimation::setAnimationListener(AnimationListenerTarget* instance,
                                             SEL_AnimationStateEvent method) {
    _listenerInstance = instance;
    // A null instance gets an empty token, which counts as expired.
    _listenerAlive = instance ? instance->aliveToken() : std::weak_ptr<char>();
    _listenerMethod = method;
}

void SkeletonAnimation::onAnimationStateEvent(int trackIndex, spEventType type, spEvent* event,
                                              int loopCount) {
    // The token is tested before the raw pointer is used, since that pointer is not cleared when
    // the listener dies.
    if (!_listenerInstance || !_listenerMethod || _listenerAlive.expired()) return;
    (_listenerInstance->*_listenerMethod)(this, trackIndex, type, event, loopCount);
}

void SkeletonAnimation::stateListener(spAnimationState* state, int trackIndex, spEventType type,
                                      spEvent* event, int loopCount) {
    static_cast<SkeletonAnimation*>(state->context)
        ->onAnimationStateEvent(trackIndex, type, event, loopCount);
}

} // namespace spine
