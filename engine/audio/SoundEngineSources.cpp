// Sources locked for sound-source objects.
#include "audio/SoundEngine.h"
#include "audio/SoundSource.h"

namespace kite::sound {

// Takes a source from the group, locks it and attaches the sound. Returns null when the engine is
// not functioning, the group yields no source or the attach fails.
SXSoundSource* SXSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!_functioning) return nullptr;
    ALuint index = sourceIndexForSourceGroup(sourceGroupId);
    if (index == SOUND_NO_SOURCE) return nullptr;
    auto* source = new SXSoundSource(_sourceInfo[index].alSource, static_cast<int>(index), this);
    // Registration and lock come before the attach, so that the release on failure can undo both:
    // the destructor calls _soundSourcePreRelease, which acts only on a registered source.
    _soundSources[index] = source;
    _lockSource(static_cast<int>(index), true);
    if (!_soundSourceAttachToBuffer(source, soundId)) {
        source->release();
        return nullptr;
    }
    // An OpenAL source keeps its settings between uses, so those of the previous sound are reset.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    return source;
}

bool SXSoundEngine::_soundSourceAttachToBuffer(SXSoundSource* source, int soundId) {
    // An id outside the table would name no buffer: refuse it.
    const SXBufferInfo* info = bufferInfo(soundId);
    if (!info) return false;
    ALuint alSource = source->sourceId();
    if (isSourcePlaying(alSource)) alSourceStop(alSource);
    // Discards any earlier error, so that the check below speaks for the attach alone.
    alGetError();
    alSourcei(alSource, AL_BUFFER, static_cast<ALint>(info->alBuffer));
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) return false;
    _sourceInfo[source->sourceIndex()].attachedBuffer = info->alBuffer;
    source->_setSoundIdAttached(soundId);
    return true;
}

void SXSoundEngine::_soundSourcePreRelease(SXSoundSource* source) {
    int index = source->sourceIndex();
    // Unlocks only if the slot still holds this very object, so a stale one cannot free a source
    // that now belongs to another.
    if (index < 0 || index >= kMaxSources || _soundSources[index] != source) return;
    _soundSources[index] = nullptr;
    _lockSource(index, false);
}

} // namespace kite::sound
