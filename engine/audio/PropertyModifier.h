#pragma once

#include "audio/LongAudioSource.h"
#include "audio/SoundEngine.h"
#include "audio/SoundSource.h"
#include "base/Ref.h"

namespace kite::sound {

enum InterpolationType { INTERPOLATION_LINEAR = 0, INTERPOLATION_S_CURVE = 1, INTERPOLATION_EXPONENTIAL = 2 };

// A curve from start to end over t in [0, 1].
class SXFloatInterpolator {
public:
    SXFloatInterpolator(int type, float start, float end) : _start(start), _end(end), _type(type) {}

    float interpolate(float t) const;
    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    int interpolationType() const { return _type; }
    void setInterpolationType(int type) { _type = type; }

private:
    float _start;
    float _end;
    int _type;
};

// Moves one property of its (retained) target along the interpolator as the caller advances t.
// The base kind has no property: setting does nothing and reading gives 0.
class SXPropertyModifier {
public:
    SXPropertyModifier(Ref* target, int interpolationType, float startValue, float endValue);
    virtual ~SXPropertyModifier();
    SXPropertyModifier(const SXPropertyModifier&) = delete;
    SXPropertyModifier& operator=(const SXPropertyModifier&) = delete;

    // t below 1 sets the curve's value; otherwise the end value, then stops the target when asked.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator.interpolationType(); }
    void setInterpolationType(int type) { _interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }
    Ref* target() const { return _target; }

    virtual void _setTargetProperty(float) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}

private:
    SXFloatInterpolator _interpolator;
    float _startValue;
    float _endValue;
    Ref* _target;
    bool _stopTargetWhenComplete = false;
};

// Sets, reads and stops one kind of target through its member functions.
template <class Target, auto Set, auto Get, auto Stop>
class SXTargetModifier : public SXPropertyModifier {
public:
    SXTargetModifier(Target* target, int type, float startValue, float endValue)
        : SXPropertyModifier(target, type, startValue, endValue), _typedTarget(target) {}
    void _setTargetProperty(float value) override {
        if (_typedTarget) (_typedTarget->*Set)(value);
    }
    float _getTargetProperty() override { return _typedTarget ? (_typedTarget->*Get)() : 0.0f; }
    void _stopTarget() override {
        if (_typedTarget) (_typedTarget->*Stop)();
    }

private:
    Target* _typedTarget;
};

using SXSoundSourceFader =
    SXTargetModifier<SXSoundSource, &SXSoundSource::setGain, &SXSoundSource::gain, &SXSoundSource::stop>;
using SXSoundSourcePanner =
    SXTargetModifier<SXSoundSource, &SXSoundSource::setPan, &SXSoundSource::pan, &SXSoundSource::stop>;
using SXSoundSourcePitchBender =
    SXTargetModifier<SXSoundSource, &SXSoundSource::setPitch, &SXSoundSource::pitch, &SXSoundSource::stop>;
// Completion stops every effect.
using SXSoundEngineFader = SXTargetModifier<SXSoundEngine, &SXSoundEngine::setMasterGain,
                                            &SXSoundEngine::masterGain, &SXSoundEngine::stopAllSounds>;
// Completion pauses the channel.
using SXLongAudioSourceFader = SXTargetModifier<SXLongAudioSource, &SXLongAudioSource::setVolume,
                                                &SXLongAudioSource::volume, &SXLongAudioSource::pause>;

} // namespace kite::sound
