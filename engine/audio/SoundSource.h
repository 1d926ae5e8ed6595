#pragma once

#include "base/Ref.h"

#include <AL/al.h>

#include <cstddef>
#include <vector>

namespace kite::sound {

class SXSoundEngine;

// Anything that takes mute and enable switches: sound sources, music channels, target groups.
class SXAudioInterruptTarget : public Ref {
public:
    virtual void setMute(bool mute) = 0;
    virtual bool mute() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

// One OpenAL source locked for its owner until it is released. Made by
// SXSoundEngine::soundSourceForSound; when the engine ends first the source goes quiet and
// every operation does nothing.
class SXSoundSource : public SXAudioInterruptTarget {
public:
    SXSoundSource(ALuint sourceId, int sourceIndex, SXSoundEngine* engine);
    ~SXSoundSource() override;

    void setPitch(float pitch);
    float pitch();
    void setPan(float pan);
    float pan();
    void setGain(float gain);
    float gain();
    void setLooping(bool looping);
    bool looping();
    bool isPlaying();

    bool play();
    bool stop();
    bool pause();
    bool rewind();

    bool setSoundId(int soundId);
    int soundId() const { return _soundId; }
    float durationInSeconds() const;

    void setMute(bool mute) override;
    bool mute() const override { return _mute; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return _enabled; }

    ALenum lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }
    SXSoundEngine* engine() const { return _engine; }

    // For the engine.
    void _setSoundIdAttached(int soundId) { _soundId = soundId; }
    void _engineWillEnd() { _engine = nullptr; }

private:
    bool checkError();

    ALenum _lastError = AL_NO_ERROR;
    ALuint _sourceId;
    int _sourceIndex;
    SXSoundEngine* _engine;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};

// Passes mute and enable switches on to its targets, which it retains.
class SXAudioInterruptTargetGroup : public SXAudioInterruptTarget {
public:
    SXAudioInterruptTargetGroup();
    ~SXAudioInterruptTargetGroup() override;

    void addAudioInterruptTarget(SXAudioInterruptTarget* target);
    void removeAudioInterruptTarget(SXAudioInterruptTarget* target);
    size_t targetCount() const { return _children.size(); }

    void setMute(bool mute) override;
    bool mute() const override { return _mute; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return _enabled; }

private:
    bool _mute = false;
    bool _enabled = true;
    std::vector<SXAudioInterruptTarget*> _children;
};

} // namespace kite::sound
