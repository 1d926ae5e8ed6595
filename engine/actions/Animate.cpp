/*
 * Plays an animation on a sprite by comparing progress with a table of frame start times.
 * Initialisation builds the table as fractions of one loop; starting resets the position and may
 * remember the sprite's current frame, which stopping puts back. Each update finds the place
 * within the current loop, shows the frames that have become due and sends an event for those
 * carrying user info. The animation, the remembered frame and the event object are reference
 * counted and released in the destructor.
 */
#include "actions/Animate.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/SpriteTarget.h"
#include "base/EventCustom.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace kite {

namespace {

// The frame-displayed event. One object serves every dispatch, so a listener's
// stopPropagation must not outlast the dispatch it was called in.
class FrameDisplayedEvent : public EventCustom {
public:
    FrameDisplayedEvent() : EventCustom(Animate::FRAME_DISPLAYED_EVENT) {}
    void resetPropagation() { _isStopped = false; }
};

} // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate();
    animate->initWithAnimation(animation);
    animate->autorelease();
    return animate;
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_frameAtStart) _frameAtStart->release();
    if (_displayedEvent) _displayedEvent->release();
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    const float singleDuration = animation->getDuration();
    // The action lasts for all loops together, while the start times below cover a single loop.
    initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    _nextFrameIndex = 0;
    setAnimation(animation);
    if (_frameAtStart) _frameAtStart->release();
    _frameAtStart = nullptr;
    _loopsDone = 0;

    const Vector<AnimationFrame*>& frames = animation->getFrames();
    _frameStartTimes.clear();
    _frameStartTimes.reserve(frames.size());
    // A delay of 0 makes every start time NaN: no frame is ever shown.
    const float unit = singleDuration / animation->getTotalDelayUnits();
    // Each frame starts where the delays before it end. Frames of 1, 2 and 1 units in a 2-second
    // loop give a unit of 0.5 seconds and starts of 0, 0.25 and 0.75.
    float accumulated = 0.0f;
    for (const AnimationFrame* frame : frames) {
        _frameStartTimes.push_back((accumulated * unit) / singleDuration);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation) {
    if (_animation == animation) return;
    // The new animation is retained before the old one is released, so it survives even if the old
    // one held the last link to it.
    if (animation) animation->retain();
    if (_animation) _animation->release();
    _animation = animation;
}

void Animate::startWithTarget(Node* target) {
    if (!_animation) return ActionInterval::startWithTarget(target);
    ActionInterval::startWithTarget(target);
    // A frame remembered by an earlier run is dropped first, so a restart neither leaks it nor
    // restores it by mistake.
    if (_frameAtStart) {
        _frameAtStart->release();
        _frameAtStart = nullptr;
    }
    Sprite* sprite = spriteTarget(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _frameAtStart = sprite->getSpriteFrame();
        if (_frameAtStart) _frameAtStart->retain();
    }
    _nextFrameIndex = 0;
    _loopsDone = 0;
}

void Animate::stop() {
    if (!_animation) return ActionInterval::stop();
    Sprite* sprite = spriteTarget(_target);
    // The frame is put back before the base class's stop runs, while _target is still the one this
    // run used.
    if (_animation->getRestoreOriginalFrame() && sprite && _frameAtStart)
        sprite->setSpriteFrame(_frameAtStart);
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_animation) return;
    Sprite* sprite = spriteTarget(_target);
    if (sprite == nullptr) return;

    // With 3 loops, t = 0.5 gives a loop time of 1.5: loop 1 begins, frames restart from 0 and t
    // becomes 0.5 within it. At t = 1 nothing wraps, since the remainder would be 0 and the last
    // loop's remaining frames would not be shown.
    if (t < 1.0f) {
        const float loopTime = t * static_cast<float>(_animation->getLoops());
        const auto loopNumber = static_cast<uint32_t>(loopTime);
        if (loopNumber > _loopsDone) {
            _nextFrameIndex = 0;
            ++_loopsDone;
        }
        t = std::fmod(loopTime, 1.0f);
    }

    // Held for the update: a listener may change the animation's list.
    const Vector<AnimationFrame*> frames = _animation->getFrames();
    // Frames added after initialisation have no start time and are never reached.
    const size_t shown = std::min(frames.size(), _frameStartTimes.size());
    // Continues from the first frame not yet shown. A long step can pass several start times, and
    // each of those frames is set, and its event sent, in order.
    for (size_t i = static_cast<size_t>(_nextFrameIndex); i < shown; ++i) {
        const float startTime = _frameStartTimes[i];
        if (startTime > t || std::isnan(startTime)) break;

        AnimationFrame* frame = frames.at(i);
        sprite->setSpriteFrame(frame->getSpriteFrame());
        const ValueMap& userInfo = frame->getUserInfo();
        if (!userInfo.empty()) {
            // Created on first need and reused after that, so animations without user info never
            // allocate it.
            if (_displayedEvent == nullptr) _displayedEvent = new FrameDisplayedEvent();
            _frameEventData.target = _target;
            // Listeners get a pointer into the frame, not a copy; the local list above keeps the
            // frame alive during the dispatch.
            _frameEventData.userInfo = &userInfo;
            _displayedEvent->setUserData(&_frameEventData);
            static_cast<FrameDisplayedEvent*>(_displayedEvent)->resetPropagation();
            Director::getInstance()->getEventDispatcher()->dispatchEvent(_displayedEvent);
        }
        _nextFrameIndex = static_cast<int>(i) + 1;
    }
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;
    const Vector<AnimationFrame*> frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (*it == nullptr) break;
        // Frames are cloned, so the reversed animation shares no frame objects with this one.
        reversed.pushBack((*it)->clone());
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

Animate* Animate::clone() const {
    if (!_animation) return nullptr;
    // The animation is cloned as well, so changing the copy's frame list leaves this one alone.
    return Animate::create(_animation->clone());
}

} // namespace kite
