/*
 * Plays the movements of one armature, singly or as a list. play picks a movement from the
 * animation data, sets up the overall time line and starts a tween for each bone that has a track
 * in it. update advances the time line and the tweens, and only then hands the queued events to
 * the listeners, so that these never run in the middle of a step. When a run ends, handleProgress
 * blends over into the movement, starts another round or moves on to the next listed name.
 * Animation data and an armature must be set before play.
 */
#include "armature/ArmatureAnimation.h"

#include "armature/Armature.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"

#include <cmath>

namespace kite::studio {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return kite::createAutoreleased<ArmatureAnimation>(
        [&](ArmatureAnimation* animation) { return animation->init(armature); });
}

ArmatureAnimation::~ArmatureAnimation() {
    if (_animationData) _animationData->release();
    if (_userObject) _userObject->release();
}

// Also used with null to detach: the tweens belong to the bones of the old armature and are
// dropped, while the animation data stays.
bool ArmatureAnimation::init(Armature* armature) {
    _armature = armature;
    _tweenList.clear();
    return true;
}

void ArmatureAnimation::pause() {
    for (Tween* tween : _tweenList) tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume() {
    for (Tween* tween : _tweenList) tween->resume();
    ProcessBase::resume();
}

void ArmatureAnimation::stop() {
    for (Tween* tween : _tweenList) tween->stop();
    // With the list empty, resume has no tweens to restart; play must fill it again.
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float speedScale) {
    if (speedScale == _speedScale) return;
    _speedScale = speedScale;
    // A movement scale of 0.5 at speed 2 gives 1. Before any movement is chosen the speed counts
    // alone, and play computes the product again.
    _processScale = _movementData ? _movementData->scale * _speedScale : _speedScale;
    if (!_armature) return;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(_processScale);
        // A nested armature takes over this combined scale, but its own speed setting is
        // untouched, so its next play computes a scale of its own.
        if (Armature* child = bone->getChildArmature())
            if (child->getAnimation()) child->getAnimation()->setProcessScale(_processScale);
    }
}

void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop) {
    if (!_animationData || !_armature) {
        kite::log("armature: no animation data to play %s", animationName.c_str());
        return;
    }
    MovementData* movement = _animationData->getMovement(animationName);
    if (!movement) {
        kite::log("armature: %s has no movement %s", _animationData->name.c_str(), animationName.c_str());
        return;
    }
    _movementData = movement;
    _rawDuration = movement->duration;
    _movementID = animationName;
    _processScale = _speedScale * movement->scale;

    // -1 here, a zero durationTween and a negative loop each mean "not given". For a looping
    // movement with durationTo 5, duration 20 and durationTween 0, calling with -1 and -1 gives 5,
    // 20 and 1.
    durationTo = durationTo == -1 ? movement->durationTo : durationTo;
    const int durationTween = movement->durationTween == 0 ? _rawDuration : movement->durationTween;
    const int tweenEasing = movement->tweenEasing;
    loop = loop < 0 ? (movement->loop ? 1 : 0) : loop;

    // A direct call ends a running list; playNextInList sets the flag again after its own calls.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // Chosen after ProcessBase::play, so these values stand. The two other types start with the
    // blend into the movement, and handleProgress changes them when that is over.
    if (_rawDuration == 0) {
        _loopType = SINGLE_FRAME;
    } else {
        _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
        _durationTween = durationTween;
    }

    _tweenList.clear();
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        MovementBoneData* track = movement->getMovementBoneData(entry.first);
        Tween* tween = bone->getTween();
        if (track && !track->frameList.empty()) {
            _tweenList.pushBack(tween);
            // The track belongs to the movement data, so this writes the movement's length into
            // data that other users of it also see.
            track->duration = static_cast<float>(movement->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(_processScale);
            if (Armature* child = bone->getChildArmature())
                if (child->getAnimation()) child->getAnimation()->setProcessScale(_processScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            // A bone that the movement does not mention is given display index -1 and stops,
            // unless it was told to ignore this.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // Shows the new pose at once instead of a frame later. Queued events may therefore reach the
    // listeners before play returns.
    _armature->update(0);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!_animationData || index < 0 || static_cast<size_t>(index) >= _animationData->movementNames.size()) {
        kite::log("armature: no movement at index %d", index);
        return;
    }
    play(_animationData->movementNames[static_cast<size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop) {
    _movementList = names;
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    // An empty list starts nothing, and the current movement goes on.
    playNextInList();
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    std::vector<std::string> names;
    const size_t count = _animationData ? _animationData->movementNames.size() : 0;
    for (int index : indexes) {
        if (index < 0 || static_cast<size_t>(index) >= count) {
            kite::log("armature: no movement at index %d", index);
            // A bad index is dropped and the rest of the list still plays.
            continue;
        }
        names.push_back(_animationData->movementNames[static_cast<size_t>(index)]);
    }
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::playNextInList() {
    if (!_onMovementList || _movementList.empty()) return;
    const int durationTo = _movementListDurationTo;
    if (_movementListLoop) {
        const std::string name = _movementList[_movementIndex];
        // Wraps round: three names play as 0, 1, 2, 0. Without looping, the index stops at the
        // list's size and nothing more is started.
        _movementIndex = (_movementIndex + 1) % static_cast<unsigned>(_movementList.size());
        // Loop is 0 because only a movement that completes calls this method again; a looping one
        // would hold the list at its first name.
        play(name, durationTo, 0);
    } else if (_movementIndex < _movementList.size()) {
        const std::string name = _movementList[_movementIndex++];
        play(name, durationTo, 0);
    }
    // play has just cleared the flag, and without it the list would end after one movement.
    _onMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movementData || frameIndex < 0 || frameIndex >= _movementData->duration) {
        kite::log("armature: frame %d is outside the movement", frameIndex);
        return;
    }
    // update skips tweens that had all stopped until the start count changes, so the jump has to
    // be noted as a start.
    noteStart();
    const bool ignoreFrameEvent = _ignoreFrameEvent;
    // Set for the length of the jump and put back to its earlier value afterwards, since the
    // update below may also reset it.
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isComplete = _isPause = false;
    ProcessBase::seekFrame(frameIndex);
    _currentPercent = percentAt(_curFrameIndex, _movementData->duration);
    _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
    for (Tween* tween : _tweenList) tween->gotoAndPlay(frameIndex);
    _armature->update(0);
    _ignoreFrameEvent = ignoreFrameEvent;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Pausing comes after the jump, whose zero-time update has already posed the bones at the
    // frame.
    pause();
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
    if (data == _animationData) return;
    if (data) data->retain();
    if (_animationData) _animationData->release();
    _animationData = data;
}

void ArmatureAnimation::setUserObject(kite::Ref* userObject) {
    if (userObject == _userObject) return;
    if (userObject) userObject->retain();
    if (_userObject) _userObject->release();
    _userObject = userObject;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    return _isComplete ? std::string() : _movementID;
}

ssize_t ArmatureAnimation::getMovementCount() const {
    return _animationData ? _animationData->getMovementCount() : 0;
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const char* eventName, int originFrameIndex,
                                        int currentFrameIndex) {
    // Events raised while no listener is set are dropped, not saved for a later one.
    if (!_frameListener) return;
    _frameEventQueue.push_back(
        std::make_unique<FrameEvent>(FrameEvent{bone, eventName, originFrameIndex, currentFrameIndex}));
}

void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventType type,
                                           const std::string& movementID) {
    if (!_movementListener) return;
    _movementEventQueue.push_back(std::make_unique<MovementEvent>(MovementEvent{armature, type, movementID}));
}

void ArmatureAnimation::handleProgress(float) {
    // Only the end of a run matters here. A run is first the blend into the movement, then the
    // movement itself, then any further rounds.
    if (_currentPercent < 1) return;
    switch (_loopType) {
    case SINGLE_FRAME:
    case ANIMATION_MAX:
        _currentPercent = 1;
        _isComplete = true;
        _isPlaying = false;
        // Queued before the next movement starts, because play overwrites _movementID and the
        // event must name the finished one.
        queueMovementEvent(_armature.get(), COMPLETE, _movementID);
        playNextInList();
        break;
    case ANIMATION_NO_LOOP:
        _loopType = ANIMATION_MAX;
        // Carries the overshoot into the movement. At 1.2 of a 5-frame blend, 1 frame is left
        // over, which is 0.05 of a 20-frame movement. If the overshoot covers the whole movement,
        // START is not sent and the next call completes it.
        _currentFrame = (_currentPercent - 1) * static_cast<float>(_nextFrameIndex);
        _currentPercent = _durationTween > 0 ? _currentFrame / static_cast<float>(_durationTween) : 1;
        if (_currentPercent < 1) {
            _nextFrameIndex = _durationTween;
            queueMovementEvent(_armature.get(), START, _movementID);
        }
        break;
    case ANIMATION_TO_LOOP_FRONT:
        _loopType = ANIMATION_LOOP_FRONT;
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        // Frame 6 of a 5-frame blend goes on as frame 1. A blend of zero frames is handled apart,
        // as fmod by zero gives NaN.
        _currentFrame =
            _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        queueMovementEvent(_armature.get(), START, _movementID);
        break;
    default:
        if (_nextFrameIndex > 0)
            _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        // Sent at the end of each round; a looping movement does not reach COMPLETE by itself.
        queueMovementEvent(_armature.get(), LOOP_COMPLETE, _movementID);
        break;
    }
}

void ArmatureAnimation::update(float dt) {
    // A listener may rebuild the armature, which lets go of this animation.
    retain();
    ProcessBase::update(dt);
    // Tweens that had all stopped or paused stay so until a time line starts again.
    if (!_tweensStopped || _startsSeen != startCount()) {
        // Read before the tweens step, so that a start made during the loop still differs from the
        // count on the next update.
        const uint64_t starts = startCount();
        bool stepping = false;
        for (size_t i = 0; i < _tweenList.size(); ++i) {
            Tween* tween = _tweenList.at(i);
            tween->update(dt);
            stepping = stepping || tween->isStepping();
        }
        _tweensStopped = !stepping;
        _startsSeen = starts;
    }

    if ((!_frameEventQueue.empty() || !_movementEventQueue.empty()) && _armature) {
        // A listener may release the armature while queued events still refer to it; autorelease
        // keeps it until the pool drains.
        _armature->retain();
        _armature->autorelease();
    }
    while (!_frameEventQueue.empty()) {
        std::unique_ptr<FrameEvent> event = std::move(_frameEventQueue.front());
        // Taken off the queue before the call, so a listener that starts a movement, and so comes
        // back into update, does not get the same event twice.
        _frameEventQueue.pop_front();
        _ignoreFrameEvent = true;
        if (_frameListener) {
            // Called through a copy, because the listener may replace or clear itself while it is
            // running.
            FrameListener listener = _frameListener;
            listener(event->bone, event->frameEventName, event->originFrameIndex, event->currentFrameIndex);
        }
        _ignoreFrameEvent = false;
    }
    // Movement events follow the frame events, and any that a listener adds meanwhile are
    // delivered in this same loop.
    while (!_movementEventQueue.empty()) {
        std::unique_ptr<MovementEvent> event = std::move(_movementEventQueue.front());
        _movementEventQueue.pop_front();
        if (_movementListener) {
            MovementListener listener = _movementListener;
            listener(event->armature, event->movementType, event->movementID);
        }
    }
    // This may destroy the object, so no member may be used after it.
    release();
}

} // namespace kite::studio
