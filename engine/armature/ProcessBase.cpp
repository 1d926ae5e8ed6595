/*
 * Holds the playback state and turns elapsed time into a percentage, which update() passes to
 * handleProgress().
 */
#include "armature/ProcessBase.h"

#include <cmath>

namespace kite::studio {

void ProcessBase::play(int durationTo, int, int, int tweenEasing) {
    noteStart();
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0;
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause() {
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume() {
    noteStart();
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop() {
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float dt) {
    if (_isComplete || _isPause) return;
    // A stall (a frame longer than a second) does not jump the animation.
    if (dt > 1 || _rawDuration < 1) return;
    // No frames to cross: report the end at once and avoid dividing by zero.
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        _currentFrame += _processScale * (dt / _animationInternal);
        // Taken before the wrap, so passing the end shows: frame 11 of 10 gives 1.1, while
        // _currentFrame goes on from 1.
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
    }
    handleProgress(_currentPercent);
}

int ProcessBase::getCurrentFrameIndex() {
    // Truncates: 0.5 of a raw duration of 11 gives frame 5.
    _curFrameIndex = static_cast<int>(_currentPercent * static_cast<float>(_rawDuration - 1));
    return _curFrameIndex;
}

void ProcessBase::seekFrame(int frameIndex) {
    if (_loopType == ANIMATION_NO_LOOP)
        _loopType = ANIMATION_MAX;
    else if (_loopType == ANIMATION_TO_LOOP_FRONT)
        _loopType = ANIMATION_LOOP_FRONT;
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

float ProcessBase::percentAt(int frameIndex, int duration) {
    // A single frame has no span, and duration - 1 would be a zero divisor.
    if (duration <= 1) return 0;
    return static_cast<float>(frameIndex) / static_cast<float>(duration - 1);
}

} // namespace kite::studio
