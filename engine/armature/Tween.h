/*
 * Declares the tween that holds one bone's place between two key frames of a MovementBoneData
 * track and recomputes it as progress is reported. Playback enters through play or the goto calls,
 * and handleProgress overrides the ProcessBase hook. The bone, the track and the span's frames are
 * raw pointers that start null, so they must stay valid while the tween uses them.
 */
#pragma once

#include "armature/ArmatureData.h"
#include "armature/ProcessBase.h"
#include "base/WeakRef.h"

namespace kite::studio {

class ArmatureAnimation;
class Bone;

// Moves one bone through the key frames of its track in the playing movement.
class Tween : public ProcessBase {
public:
    static Tween* create(Bone* bone);
    Tween() = default;
    ~Tween() override;

    using ProcessBase::play;
    virtual bool init(Bone* bone);
    // Bound to a bone (a script may make one bare).
    bool isInitialised() const { return _bone != nullptr; }
    // The different parameter list would hide ProcessBase::play from callers, which is why the
    // using-declaration above brings it back.
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // Swaps only the track pointer: the current span (_from, _between and the indices) still
    // refers to the earlier track.
    virtual void setMovementBoneData(MovementBoneData* data) { _movementBoneData = data; }
    virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

    void setAnimation(ArmatureAnimation* animation) { _animation.reset(animation); }
    // The bone is going away: the tween stops and forgets it.
    void detach();
    ArmatureAnimation* getAnimation() const { return _animation.get(); }

    const FrameData* getFrom() const { return _from; }
    const FrameData* getBetween() const { return _between; }

protected:
    void handleProgress(float progress) override;
    virtual float findKeyFrames(float percent);
    virtual void setSpan(FrameData* from, FrameData* to, bool limit);
    virtual FrameData* applyTweenAt(float percent, FrameData* target);
    virtual void applyColorAt(float percent, FrameData* target);
    virtual void enterKeyFrame(FrameData* keyFrame);

    MovementBoneData* _movementBoneData = nullptr;
    FrameData* _tweenData = nullptr;
    FrameData* _from = nullptr;
    FrameData* _between = nullptr;
    Bone* _bone = nullptr;
    int _frameTweenEasing = 0;
    int _betweenDuration = 0;
    int _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    kite::WeakRef<ArmatureAnimation> _animation;
    bool _passLastFrame = false;
};

} // namespace kite::studio
