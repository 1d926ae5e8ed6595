/*
 * Moves a bone's tween frame through the key frames of a movement. play first sets up a blend from
 * the current pose to the movement's start; handleProgress runs that blend, then switches
 * _loopType to the stage that plays the key frames themselves. In that stage findKeyFrames picks
 * the two key frames around the current time and returns how far between them it is. setSpan
 * stores such a pair as a start in _from and a difference in _between, and applyTweenAt writes
 * start plus percent times difference into the frame shared with the bone.
 */
#include "armature/Tween.h"

#include "armature/SaturatedInt.h"

#include "actions/TweenFunction.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "base/CreateAutoreleased.h"

#include <cmath>

namespace kite::studio {
namespace {

// As a key frame's easing this stops handleProgress from writing an interpolated pose; as the
// easing in findKeyFrames it leaves the time linear.
constexpr int kNoTween = 10000;
// A custom curve needs four control points.
constexpr int kCustomCurveParams = 8;

float eased(float time, int type, const FrameData* from) {
    const float* params = from->easingParamCount > 0 ? from->easingParams : nullptr;
    // A custom curve with too few parameters runs linearly.
    if (type == -1 && from->easingParamCount < kCustomCurveParams) return time;
    return kite::easing::curveByType(time, type, params);
}

} // namespace

Tween* Tween::create(Bone* bone) {
    return kite::createAutoreleased<Tween>([&](Tween* tween) { return tween->init(bone); });
}

Tween::~Tween() {
    if (_from) _from->release();
    if (_between) _between->release();
}

// May run again on the same tween: the two frames it owns are released and made anew. _tweenData
// is the bone's frame and is not released here.
bool Tween::init(Bone* bone) {
    if (_from) _from->release();
    if (_between) _between->release();
    _from = new FrameData();
    _between = new FrameData();
    _bone = bone;
    _tweenData = bone ? bone->getTweenFrame() : nullptr;
    if (_tweenData) _tweenData->displayIndex = -1;
    _animation = bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// With _bone null, play, handleProgress and applyTweenAt return early, so a detached tween no
// longer touches the bone or its frame.
void Tween::detach() {
    stop();
    _bone = nullptr;
    _tweenData = nullptr;
    _animation = nullptr;
    _movementBoneData = nullptr;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                 int tweenEasing) {
    if (!_bone || !movementBoneData || movementBoneData->frameList.empty()) return;
    // Runs first, because the loop type, raw duration and tween duration set below replace the
    // base class's values.
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;

    // Compared before setMovementBoneData replaces the track.
    const bool sameTrack = movementBoneData == _movementBoneData;
    setMovementBoneData(movementBoneData);
    _rawDuration = saturatedInt(_movementBoneData->duration);

    FrameData* first = _movementBoneData->getFrameData(0);
    // Gives both ends of the blend the same display index. Otherwise a tween frame still at -1
    // would make setSpan take the target's pose at once and skip the blend. It also makes the
    // first display show from the start of the blend.
    _tweenData->displayIndex = first->displayIndex;
    // The tween frame stays relative to the rest pose (the bone adds it into its world info),
    // so a blend starts from it as it is.

    if (_rawDuration == 0) {
        _loopType = SINGLE_FRAME;
        // With no time to blend, both ends are the first key frame, so the difference is nothing
        // and the pose jumps there.
        if (durationTo == 0)
            setSpan(first, first, true);
        else
            setSpan(_tweenData, first, true);
        _frameTweenEasing = 0;
    } else if (_movementBoneData->frameList.size() > 1) {
        _durationTween = saturatedInt(static_cast<float>(durationTween) * _movementBoneData->scale);
        if (loop && _movementBoneData->delay != 0) {
            // A delayed loop starts partway in: a delay of 0.25 blends towards the pose at 0.75 of
            // the track. _between serves as scratch for that pose until setSpan puts the
            // difference in it.
            const float percent = findKeyFrames(1 - _movementBoneData->delay);
            applyTweenAt(percent, _between);
            setSpan(_tweenData, _between, true);
        } else if (sameTrack || durationTo == 0) {
            setSpan(first, first, true);
        } else {
            setSpan(_tweenData, first, true);
        }
    }
    // Shows the starting pose now and does not wait for the next step.
    applyTweenAt(0, _tweenData);
}

void Tween::gotoAndPlay(int frameIndex) {
    // The flags below are set directly, not through the setters that would note the start.
    noteStart();
    ProcessBase::seekFrame(frameIndex);
    // An empty span makes the next findKeyFrames search again from the first key frame.
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;
    _isPlaying = true;
    _isComplete = _isPause = false;
    // Frame 15 of 31 gives 15 / 30 = 0.5, and the current frame becomes half of _nextFrameIndex.
    _currentPercent = percentAt(_curFrameIndex, _rawDuration);
    _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
}

void Tween::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Has to come second, since gotoAndPlay clears the pause flag.
    pause();
}

void Tween::handleProgress(float percent) {
    if (!_bone || !_movementBoneData || _movementBoneData->frameList.empty()) return;
    if (percent >= 1) {
        switch (_loopType) {
        case SINGLE_FRAME:
        case ANIMATION_MAX:
            percent = 1;
            _isComplete = true;
            _isPlaying = false;
            break;
        case ANIMATION_NO_LOOP:
            // The blend is over; the next time percent reaches 1, the ANIMATION_MAX case ends the
            // movement.
            _loopType = ANIMATION_MAX;
            if (_durationTween <= 0) {
                percent = 1;
                _isComplete = true;
                _isPlaying = false;
                break;
            }
            // Carries the frames run past the blend into the movement: percent 1.5 of a 10-frame
            // blend is 5 frames over, which is 0.1 of a 50-frame movement.
            percent =
                (percent - 1) * static_cast<float>(_nextFrameIndex) / static_cast<float>(_durationTween);
            if (percent >= 1) {
                percent = 1;
                _isComplete = true;
                _isPlaying = false;
                break;
            }
            _nextFrameIndex = _durationTween;
            _currentFrame = percent * static_cast<float>(_nextFrameIndex);
            _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
            break;
        case ANIMATION_TO_LOOP_FRONT:
            _loopType = ANIMATION_LOOP_FRONT;
            // At least 1, as it is a divisor below.
            _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
            if (_movementBoneData->delay != 0) {
                // Starts where the blend in play was heading: a delay of 0.25 over 40 frames
                // starts at frame 30, percent 0.75.
                _currentFrame = (1 - _movementBoneData->delay) * static_cast<float>(_nextFrameIndex);
                percent = _currentFrame / static_cast<float>(_nextFrameIndex);
            } else {
                percent = 0;
                _currentFrame = 0;
            }
            _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
            break;
        default:
            // Keeps the part past the end, so 42.5 of 40 frames goes on at 2.5. percent itself
            // stays above 1 for this step and findKeyFrames deals with it.
            if (_nextFrameIndex > 0)
                _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
            break;
        }
    }
    _currentPercent = percent;

    float value = percent;
    // Negative loop types are the blend stages, which slow down towards the end: halfway in time
    // is about 0.71 of the way. The switch above may just have left that stage, so its loop type
    // is read only now.
    if (percent < 1 && _loopType < 0) {
        value = static_cast<float>(std::sin(static_cast<double>(percent) * 1.5707963267948966));
        _currentPercent = value;
    } else if (_loopType >= 0) {
        value = findKeyFrames(percent);
    }
    if (_frameTweenEasing != kNoTween) applyTweenAt(value, _tweenData);
}

float Tween::findKeyFrames(float percent) {
    const auto& frames = _movementBoneData->frameList;
    const int count = static_cast<int>(frames.size());
    if (percent > 1 && _movementBoneData->delay != 0) percent = std::fmod(percent, 1.0f);
    // Key frame indices count from 0, so a track of 41 frames at 0.5 is at frame 20.
    const float played = percent * static_cast<float>(_rawDuration - 1);

    // While time stays inside the current span, the search and its side effects (events, display
    // changes) are skipped.
    const bool insideSpan = played >= static_cast<float>(_totalDuration) &&
                            played < static_cast<float>(_totalDuration + _betweenDuration);
    if (!insideSpan) {
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(static_cast<size_t>(count - 1));
        if (played < static_cast<float>(first->frameIndex)) {
            setSpan(first, first, true);
            return _currentPercent;
        }
        if (played >= static_cast<float>(last->frameIndex)) {
            // The first time past the last key frame still goes through the search, so that key
            // frame is entered and its event queued; after that its pose is just held.
            if (_passLastFrame) {
                setSpan(last, last, true);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }

        if (_toIndex < 0 || _toIndex >= count) _toIndex = 0;
        FrameData* from = nullptr;
        FrameData* to = nullptr;
        // At most one turn through the key frames.
        for (int step = 0; step < count; ++step) {
            // Goes on from where the last span ended, so key frames jumped over in a long step
            // still queue their events. With key frames at 0, 10 and 20, a fresh search for 12
            // passes 0 and stops at 10 to 20.
            _fromIndex = _toIndex;
            from = frames.at(static_cast<size_t>(_fromIndex));
            _totalDuration = from->frameIndex;
            _toIndex = _fromIndex + 1 >= count ? 0 : _fromIndex + 1;
            to = frames.at(static_cast<size_t>(_toIndex));
            if (!from->eventName.empty() && _animation && !_animation->isIgnoreFrameEvent())
                _animation->queueFrameEvent(_bone, from->eventName.c_str(), from->frameIndex,
                                            static_cast<int>(played));
            if (played == static_cast<float>(from->frameIndex) || (_passLastFrame && _fromIndex == count - 1))
                break;
            if (played >= static_cast<float>(from->frameIndex) && played < static_cast<float>(to->frameIndex))
                break;
        }
        // Reaching the last key frame shows its pose at once.
        if (_passLastFrame) to = from;
        _betweenDuration = to->frameIndex - from->frameIndex;
        _frameTweenEasing = from->tweenEasing;
        setSpan(from, to, false);
    }

    // A span without length, as at the last key frame, would divide by zero.
    float local = _betweenDuration != 0
                      ? (played - static_cast<float>(_totalDuration)) / static_cast<float>(_betweenDuration)
                      : 0;
    // The key frame's own easing wins; 0 falls back to the one given to play.
    const int type = _frameTweenEasing != 0 ? _frameTweenEasing : _tweenEasing;
    if (type != 0 && type != kNoTween && !_passLastFrame) local = eased(local, type, _from);
    return local;
}

void Tween::setSpan(FrameData* from, FrameData* to, bool limit) {
    // A negative display index shows nothing, so there is no pose worth moving from or to: the end
    // that has a display gives the pose for the whole span.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        _from->copy(to);
        _between->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        _from->copy(from);
        _between->subtract(to, to, limit);
    } else {
        _from->copy(from);
        _between->subtract(from, to, limit);
    }
    if (!from->isTween) {
        _tweenData->copy(from);
        // The tween frame may be the start of a later blend, and a start with isTween false would
        // hold applyTweenAt at percent 0.
        _tweenData->isTween = true;
    }
    enterKeyFrame(from);
}

FrameData* Tween::applyTweenAt(float percent, FrameData* target) {
    if (!target) target = _tweenData;
    if (!target || !_bone) return target;
    if (!_from->isTween) percent = 0;
    // A start of 10 and a difference of 20 at percent 0.25 give 15. Each field of _between is read
    // before the same field of target is written, so target may be _between, as in play.
    target->x = _from->x + percent * _between->x;
    target->y = _from->y + percent * _between->y;
    target->scaleX = _from->scaleX + percent * _between->scaleX;
    target->scaleY = _from->scaleY + percent * _between->scaleY;
    target->skewX = _from->skewX + percent * _between->skewX;
    target->skewY = _from->skewY + percent * _between->skewY;
    _bone->setTransformDirty(true);
    if (_between->isUseColorInfo) applyColorAt(percent, target);
    return target;
}

void Tween::applyColorAt(float percent, FrameData* target) {
    // The cast drops the fraction: from 255 with a difference of -255, half way is 127.
    target->a =
        static_cast<int32_t>(static_cast<float>(_from->a) + static_cast<float>(_between->a) * percent);
    target->r =
        static_cast<int32_t>(static_cast<float>(_from->r) + static_cast<float>(_between->r) * percent);
    target->g =
        static_cast<int32_t>(static_cast<float>(_from->g) + static_cast<float>(_between->g) * percent);
    target->b =
        static_cast<int32_t>(static_cast<float>(_from->b) + static_cast<float>(_between->b) * percent);
    _bone->updateColor();
}

void Tween::enterKeyFrame(FrameData* keyFrame) {
    if (!keyFrame || !_bone) return;
    DisplayManager* displayManager = _bone->getDisplayManager();
    // A display forced from outside the animation stays; the z order, blend function and child
    // movement below still follow the key frame.
    if (!displayManager->isForceChangeDisplay())
        displayManager->changeDisplayWithIndex(keyFrame->displayIndex, false);
    // Written before updateZOrder, as this frame is the one the bone shares.
    _tweenData->zOrder = keyFrame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);
    Armature* child = _bone->getChildArmature();
    if (child && !keyFrame->movementName.empty() && child->getAnimation())
        child->getAnimation()->play(keyFrame->movementName);
}

} // namespace kite::studio
