#pragma once

#include "base/Ref.h"

#include <cstdint>

namespace kite::studio {

enum AnimationType {
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP = -3,
    ANIMATION_TO_LOOP_FRONT = -2,
    ANIMATION_TYPE_MAX = -1,
    ANIMATION_LOOP_FRONT = 0,
    ANIMATION_LOOP_BACK = 1,
    ANIMATION_MAX = 2,
};

// A frame-based time line: seconds to frames at 60 a second times the process scale, and frames
// to a percent over the current span.
class ProcessBase : public kite::Ref {
public:
    ProcessBase() = default;
    ~ProcessBase() override = default;

    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void update(float dt);
    virtual int getCurrentFrameIndex();
    virtual void setProcessScale(float processScale) { _processScale = processScale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) {
        _isPause = pause;
        noteStart();
    }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) {
        _isComplete = complete;
        noteStart();
    }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }
    // Whether update steps it: neither complete nor paused.
    bool isStepping() const { return !_isComplete && !_isPause; }
    // Moves each time any time line may start to step (played, resumed, its flags set): a time line
    // whose tweens had all stopped need not step them until it moves. Main thread only.
    static uint64_t startCount() { return s_starts; }

protected:
    static void noteStart() { ++s_starts; }
    virtual void seekFrame(int frameIndex);
    virtual void handleProgress(float) {}
    // frameIndex / (duration − 1), 0 for a duration of 1 or less.
    static float percentAt(int frameIndex, int duration);

    float _processScale = 1;
    bool _isPause = true;
    bool _isComplete = true;
    bool _isPlaying = false;
    float _currentPercent = 0;
    int _rawDuration = 0;
    int _loopType = ANIMATION_LOOP_BACK;
    int _tweenEasing = 0;
    float _animationInternal = 1.0f / 60.0f;
    int _durationTween = 0;
    float _currentFrame = 0;
    int _curFrameIndex = 0;
    int _nextFrameIndex = 0;

private:
    static inline uint64_t s_starts = 0;
};

} // namespace kite::studio
