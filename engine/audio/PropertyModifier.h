#pragma once

#include "audio/SoundSource.h"
#include "base/Ref.h"

namespace kite::sound {

class SXLongAudioSource;
class SXSoundEngine;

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

// A sound source's gain, pan or pitch; completion stops the source.
template <void (SXSoundSource::*Set)(float), float (SXSoundSource::*Get)()>
class SXSoundSourceModifier : public SXPropertyModifier {
public:
    SXSoundSourceModifier(SXSoundSource* target, int type, float startValue, float endValue)
        : SXPropertyModifier(target, type, startValue, endValue), _source(target) {}
    void _setTargetProperty(float value) override {
        if (_source) (_source->*Set)(value);
    }
    float _getTargetProperty() override { return _source ? (_source->*Get)() : 0.0f; }
    void _stopTarget() override {
        if (_source) _source->stop();
    }

private:
    SXSoundSource* _source;
};

using SXSoundSourceFader = SXSoundSourceModifier<&SXSoundSource::setGain, &SXSoundSource::gain>;
using SXSoundSourcePanner = SXSoundSourceModifier<&SXSoundSource::setPan, &SXSoundSource::pan>;
using SXSoundSourcePitchBender = SXSoundSourceModifier<&SXSoundSource::setPitch, &SXSoundSource::pitch>;

class SXSoundEngineFader : public SXPropertyModifier {
public:
    SXSoundEngineFader(SXSoundEngine* target, int type, float startValue, float endValue);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    SXSoundEngine* _engine;
};

class SXLongAudioSourceFader : public SXPropertyModifier {
public:
    SXLongAudioSourceFader(SXLongAudioSource* target, int type, float startValue, float endValue);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    SXLongAudioSource* _channel;
};

} // namespace kite::sound
