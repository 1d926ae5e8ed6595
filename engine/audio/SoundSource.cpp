/*
 * Controls a single locked OpenAL source, and spreads mute and enable switches over groups of
 * targets. Each source operation goes straight to OpenAL by source name and then records the error
 * state through checkError. The engine pointer doubles as a liveness flag: once _engineWillEnd
 * clears it, setters return early, getters give zero values and the destructor no longer reports
 * back. Muting works by setting the gain to zero while the wanted gain is kept aside. Groups
 * retain their targets and hand changes on to them.
 */
#include "audio/SoundSource.h"

#include "audio/AudioNotifications.h"
#include "audio/SoundEngine.h"

#include <AL/alc.h>

#include <algorithm>

namespace kite::sound {

SXSoundSource::SXSoundSource(ALuint sourceId, int sourceIndex, SXSoundEngine* engine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(engine) {
    _preMuteGain = gain();
}

SXSoundSource::~SXSoundSource() {
    if (_engine) _engine->_soundSourcePreRelease(this);
}

// alGetError also clears the flag it reads, so each error is seen once.
bool SXSoundSource::checkError() {
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

void SXSoundSource::setPitch(float pitch) {
    if (!_engine) return;
    alSourcef(_sourceId, AL_PITCH, pitch);
    checkError();
}

float SXSoundSource::pitch() {
    float value = 0.0f;
    if (_engine) alGetSourcef(_sourceId, AL_PITCH, &value);
    checkError();
    return value;
}

// Pan is the source's x position, so it has an effect on mono buffers; OpenAL plays stereo ones
// without positioning.
void SXSoundSource::setPan(float pan) {
    if (!_engine) return;
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    checkError();
}

float SXSoundSource::pan() {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (_engine) alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    checkError();
    return x;
}

void SXSoundSource::setGain(float gain) {
    // While muted, a new gain is just remembered; sending it to OpenAL would make the source
    // audible again.
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    if (!_engine) return;
    alSourcef(_sourceId, AL_GAIN, gain);
    checkError();
}

float SXSoundSource::gain() {
    if (_mute) return _preMuteGain;
    float value = 0.0f;
    if (_engine) alGetSourcef(_sourceId, AL_GAIN, &value);
    checkError();
    return value;
}

void SXSoundSource::setLooping(bool looping) {
    if (!_engine) return;
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    checkError();
}

bool SXSoundSource::looping() {
    ALint value = 0;
    if (_engine) alGetSourcei(_sourceId, AL_LOOPING, &value);
    checkError();
    return value != 0;
}

bool SXSoundSource::isPlaying() {
    ALint state = 0;
    if (_engine) alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    checkError();
    return state == AL_PLAYING;
}

bool SXSoundSource::play() {
    if (!_enabled || !_engine) return false;
    alSourcePlay(_sourceId);
    if (checkError()) return true;
    // Having no current context is told apart from other play errors and announced, so that
    // listeners can react.
    if (!alcGetCurrentContext()) AudioNotificationCenter::defaultCenter().post(kCDN_BadAlContext);
    return false;
}

bool SXSoundSource::stop() {
    if (!_engine) return false;
    alSourceStop(_sourceId);
    return checkError();
}

bool SXSoundSource::pause() {
    if (!_engine) return false;
    alSourcePause(_sourceId);
    return checkError();
}

bool SXSoundSource::rewind() {
    if (!_engine) return false;
    alSourceRewind(_sourceId);
    return checkError();
}

bool SXSoundSource::setSoundId(int soundId) {
    return _engine && _engine->_soundSourceAttachToBuffer(this, soundId);
}

float SXSoundSource::durationInSeconds() const {
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

// The order around the flag matters, since gain() and setGain() bypass OpenAL while _mute is true.
// Example: at gain 0.8, muting stores 0.8 and sends 0; setGain(0.5) then just stores 0.5; unmuting
// clears the flag first and so sends 0.5.
void SXSoundSource::setMute(bool mute) {
    if (mute == _mute) return;
    if (mute) {
        _preMuteGain = gain();
        setGain(0.0f);
        _mute = true;
    } else {
        _mute = false;
        setGain(_preMuteGain);
    }
}

void SXSoundSource::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Disabling stops the sound; enabling again merely permits play(), it does not restart
    // anything.
    if (!enabled) stop();
}

SXAudioInterruptTargetGroup::SXAudioInterruptTargetGroup() {
    _children.reserve(32);
}

SXAudioInterruptTargetGroup::~SXAudioInterruptTargetGroup() {
    for (auto* child : _children) child->release();
}

// The newcomer takes on the group's current switches, whatever its own were. A target added twice
// is held and retained twice, and each removal undoes one of these.
void SXAudioInterruptTargetGroup::addAudioInterruptTarget(SXAudioInterruptTarget* target) {
    if (!target) return;
    target->setMute(_mute);
    target->setEnabled(_enabled);
    target->retain();
    _children.push_back(target);
}

void SXAudioInterruptTargetGroup::removeAudioInterruptTarget(SXAudioInterruptTarget* target) {
    auto it = std::find(_children.begin(), _children.end(), target);
    if (it == _children.end()) return;
    // Erased before the release, which may destroy the target and would leave a dangling pointer
    // in the list.
    _children.erase(it);
    target->release();
}

void SXAudioInterruptTargetGroup::setMute(bool mute) {
    // An unchanged value is not passed on, so a child switched individually keeps its own state
    // until the group's really changes.
    if (mute == _mute) return;
    _mute = mute;
    for (auto* child : _children) child->setMute(mute);
}

void SXAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    for (auto* child : _children) child->setEnabled(enabled);
}

} // namespace kite::sound
