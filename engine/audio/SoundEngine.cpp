/*
 * Keeps a pool of OpenAL sources and a table of buffers, and plays a loaded buffer on a source
 * picked from a source group. The constructor opens the device and context, generates buffers and
 * sources and puts all sources in one group; without a context _functioning stays false and plays
 * are refused. Group entries pack a source index with a lock bit, which decides whether playSound
 * may take that source. The id playSound returns is the OpenAL source name, and the calls that
 * stop, pause or resume one sound expect that name. Master gain and mute both act on the
 * listener's gain.
 */
#include "audio/SoundEngine.h"

#include "audio/AudioDevice.h"
#include "audio/AudioNotifications.h"
#include "audio/SoundSource.h"

#include <AL/alext.h>

namespace kite::sound {

namespace {
float g_mixerSampleRate = 0.0f;
bool g_mixerSampleRateSet = false;
} // namespace

// Reaches only engines made afterwards, since initOpenAL puts the rate into the context's
// attributes at creation.
void SXSoundEngine::setMixerSampleRate(float rate) {
    g_mixerSampleRate = rate;
    g_mixerSampleRateSet = true;
}

float SXSoundEngine::mixerSampleRate() {
    return g_mixerSampleRateSet ? g_mixerSampleRate : 44100.0f;
}

SXSoundEngine::SXSoundEngine() : _bufferInfo(kBufferTableStart) {
    initOpenAL();
    if (!_functioning) return;
    int counts[] = {_sourceTotal};
    setUpSourceGroups(counts, 1);
    alGetListenerf(AL_GAIN, &_preMuteGain);
    testGetGain();
}

SXSoundEngine::~SXSoundEngine() {
    shutDown();
}

void SXSoundEngine::shutDown() {
    // An open device marks an engine still to be torn down. It is reset at the end, so the
    // destructor can run this again after an explicit call.
    if (!_device) return;
    // A newer engine's context may be current by now: tear down in our own.
    ThreadContextScope scope(_context);
    stopAllSounds();
    _sourceGroups.clear();
    for (auto*& source : _soundSources) {
        // The source objects are told before their OpenAL sources are deleted below.
        if (source) source->_engineWillEnd();
        source = nullptr;
    }
    if (_context) {
        for (auto& info : _sourceInfo) {
            if (!info.usable) continue;
            // OpenAL refuses to delete a buffer that is attached to a source, so the sources let
            // go of theirs before the buffers are deleted.
            alSourcei(info.alSource, AL_BUFFER, 0);
            alDeleteSources(1, &info.alSource);
            _lastErrorCode = alGetError();
        }
        for (auto& info : _bufferInfo) alDeleteBuffers(1, &info.alBuffer);
        alGetError();
        // Only our own context leaves the thread: a newer engine's may be current.
        alcSetThreadContext(nullptr);
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        // The context goes before its device, because alcCloseDevice fails while the device still
        // has contexts.
        alcDestroyContext(_context);
    }
    alcCloseDevice(_device);
    _device = nullptr;
    _context = nullptr;
    _functioning = false;
    _sourceTotal = 0;
    _sourceInfo.fill(SXSourceInfo{});
}

void SXSoundEngine::initOpenAL() {
    if (!g_mixerSampleRateSet) setMixerSampleRate(44100.0f);
    _device = openAudioDevice();
    if (!_device) return;
    // The mixer rate goes to the context: OpenAL Soft has no mixer-rate extension.
    auto attributes = audioContextAttributes(static_cast<int>(g_mixerSampleRate));
    _context = alcCreateContext(_device, attributes.data());
    if (_context) {
        alcMakeContextCurrent(_context);
        generateBuffers(0, bufferTotal() - 1);
        generateSources();
    }
    alGetError();
    // When only the context fails, the device stays open and shutDown still closes it.
    _functioning = _device && _context;
}

void SXSoundEngine::generateBuffers(int first, int last) {
    // Drops any earlier error, which would otherwise mark the first buffer as failed.
    alGetError();
    for (int i = first; i <= last; ++i) {
        SXBufferInfo& info = _bufferInfo[i];
        alGenBuffers(1, &info.alBuffer);
        info.data = nullptr;
        info.loadState = alGetError() == AL_NO_ERROR ? BUFFER_EMPTY : BUFFER_FAILED;
    }
}

// Generates sources until OpenAL gives no more or the table is full. The usable ones fill indices
// 0 to _sourceTotal - 1 without gaps, which the grouping and testGetGain rely on.
void SXSoundEngine::generateSources() {
    _sourceTotal = 0;
    alGetError();
    for (auto& info : _sourceInfo) {
        alGenSources(1, &info.alSource);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(info.alSource, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &info.alSource);
            break;
        }
        info.usable = true;
        ++_sourceTotal;
    }
    for (int i = _sourceTotal; i < kMaxSources; ++i) _sourceInfo[i] = SXSourceInfo{};
}

// Writes 0 and then 0.7 before reading back, so a match can only come from the second write. The
// source is left at gain 1.
void SXSoundEngine::testGetGain() {
    if (_sourceTotal == 0) return;
    ALuint source = _sourceInfo[0].alSource;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    float read = 0.0f;
    alGetSourcef(source, AL_GAIN, &read);
    _getGainWorks = read == 0.7f;
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
}

// Hands out sources in index order, so no source is in two groups. With 32 sources and counts of
// 20 and 20, the second group gets min(20, 12) = 12, starting at index 20, whose status is 20 << 1
// = 40 with the lock bit clear. A negative count gives an empty group. Earlier locks and group
// flags are lost.
void SXSoundEngine::setUpSourceGroups(const int* counts, int total) {
    _sourceGroups.assign(total > 0 ? total : 0, SXSourceGroup{});
    int start = 0;
    for (int i = 0; i < total; ++i) {
        SXSourceGroup& group = _sourceGroups[i];
        // Counts beyond the sources that exist are cut to what is left.
        int count = std::max(0, std::min(counts[i], _sourceTotal - start));
        group.sourceCount = count;
        group.statuses.resize(count);
        for (int j = 0; j < count; ++j) group.statuses[j] = (start + j) << 1;
        start += count;
    }
}

void SXSoundEngine::defineSourceGroups(const int* counts, int total) {
    if (!_functioning || !counts || total <= 0) return;
    stopAllSounds();
    setUpSourceGroups(counts, total);
    // The rebuilt statuses are all unlocked, so indices that have a source object are locked again
    // to keep playSound off them.
    for (int i = 0; i < kMaxSources; ++i) {
        if (_soundSources[i]) _lockSource(i, true);
    }
}

void SXSoundEngine::defineSourceGroups(const ValueVector& counts) {
    std::vector<int> values;
    values.reserve(counts.size());
    for (const Value& value : counts) {
        bool number = value.getType() == Value::Type::BYTE || value.getType() == Value::Type::INTEGER ||
                      value.getType() == Value::Type::FLOAT || value.getType() == Value::Type::DOUBLE;
        // Anything but a number keeps its place as an empty group, so the ids of later groups do
        // not shift.
        values.push_back(number ? value.asInt() : 0);
    }
    defineSourceGroups(values.data(), static_cast<int>(values.size()));
}

const SXSourceGroup* SXSoundEngine::sourceGroup(int sourceGroupId) const {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return nullptr;
    return &_sourceGroups[sourceGroupId];
}

void SXSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible) {
    if (sourceGroup(sourceGroupId)) _sourceGroups[sourceGroupId].nonInterruptible = nonInterruptible;
}

// Passing true sets silenced, which makes playSound answer SOUND_MUTED for this group, and stops
// its sources. Passing false only clears the flag and restarts nothing.
void SXSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (!sourceGroup(sourceGroupId)) return;
    _sourceGroups[sourceGroupId].silenced = enabled;
    if (enabled) stopSourceGroup(sourceGroupId);
}

bool SXSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    const SXSourceGroup* group = sourceGroup(sourceGroupId);
    return group && group->silenced;
}

// Bit 0 is the lock and the rest is the index: source 5 has status 10 unlocked and 11 locked. An
// index is in one group at most, so the search ends at the first match; an index in no group
// changes nothing.
void SXSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (auto& group : _sourceGroups) {
        for (int& status : group.statuses) {
            if ((status >> 1) != sourceIndex) continue;
            status = lock ? (status | 1) : (status & ~1);
            return;
        }
    }
}

bool SXSoundEngine::isSourcePlaying(ALuint source) const {
    // Stays 0, and so counts as not playing, if the query fails.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Searches the group in a ring from nextIndex and gives up once it is back there. With three
// entries, nextIndex 1 and entry 1 locked, it takes entry 2 and sets nextIndex to 0. An
// interruptible group gives up its next unlocked source even while that is playing; a
// non-interruptible one skips playing sources. The result is an index into _sourceInfo, not an
// OpenAL name.
ALuint SXSoundEngine::sourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return SOUND_NO_SOURCE;
    SXSourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.sourceCount == 0) return SOUND_NO_SOURCE;
    group.scanIndex = group.nextIndex;
    do {
        int status = group.statuses[group.scanIndex];
        bool locked = status & 1;
        int index = status >> 1;
        if (!locked && (!group.nonInterruptible || !isSourcePlaying(_sourceInfo[index].alSource))) {
            group.nextIndex = group.scanIndex + 1 == group.sourceCount ? 0 : group.scanIndex + 1;
            return static_cast<ALuint>(index);
        }
        group.scanIndex = group.scanIndex + 1 == group.sourceCount ? 0 : group.scanIndex + 1;
    } while (group.scanIndex != group.nextIndex);
    return SOUND_NO_SOURCE;
}

ALuint SXSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
    // Ids outside the tables are refused rather than read past them.
    if (!_enabled || !_functioning || soundId < 0 || soundId >= bufferTotal() ||
        _bufferInfo[soundId].loadState != BUFFER_LOADED || !sourceGroup(sourceGroupId) ||
        _sourceGroups[sourceGroupId].silenced) {
        return SOUND_MUTED;
    }
    ALuint index = sourceIndexForSourceGroup(sourceGroupId);
    if (index == SOUND_NO_SOURCE) return SOUND_NO_SOURCE;

    ALuint source = _sourceInfo[index].alSource;
    ALuint buffer = _bufferInfo[soundId].alBuffer;
    // Stopped whatever its state: a paused source refuses a new buffer and would resume the old.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the x coordinate of the source. OpenAL positions only mono buffers, so pan does not
    // move a stereo sound.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Clears what came before, so that only the play's own error is read after it.
    alGetError();
    alSourcePlay(source);
    _lastErrorCode = alGetError();
    if (_lastErrorCode == AL_NO_ERROR) {
        _sourceInfo[index].attachedBuffer = buffer;
        return source;
    }
    // A play can fail because no context is current; listeners are notified of that case, and the
    // caller gets SOUND_NO_SOURCE either way.
    if (!alcGetCurrentContext()) AudioNotificationCenter::defaultCenter().post(kCDN_BadAlContext);
    return SOUND_NO_SOURCE;
}

void SXSoundEngine::stopSound(ALuint sourceId) {
    if (!_functioning) return;
    alSourceStop(sourceId);
    // An id that names no source leaves an error behind; it is cleared so that a later call does
    // not take it for its own.
    alGetError();
}

void SXSoundEngine::pauseSound(ALuint sourceId) {
    if (!_functioning) return;
    alSourcePause(sourceId);
    alGetError();
}

void SXSoundEngine::resumeSound(ALuint sourceId) {
    if (!_functioning) return;
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // alSourcePlay would start a stopped source and rewind a playing one, so only a paused source
    // is played. An unknown id leaves state at 0 and does nothing.
    if (state == AL_PAUSED) alSourcePlay(sourceId);
    alGetError();
}

void SXSoundEngine::stopAllSounds() {
    if (!_context) return;
    for (const auto& info : _sourceInfo) {
        if (info.usable) alSourceStop(info.alSource);
    }
    alGetError();
}

void SXSoundEngine::pauseAllSounds() {
    for (const auto& info : _sourceInfo) {
        if (info.usable) pauseSound(info.alSource);
    }
}

// Resumes every paused source, including those paused one by one before pauseAllSounds.
void SXSoundEngine::resumeAllSounds() {
    for (const auto& info : _sourceInfo) {
        if (info.usable) resumeSound(info.alSource);
    }
}

void SXSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!_functioning || !sourceGroup(sourceGroupId)) return;
    // Locked sources of the group are stopped as well.
    for (int status : _sourceGroups[sourceGroupId].statuses) alSourceStop(_sourceInfo[status >> 1].alSource);
    alGetError();
}

float SXSoundEngine::masterGain() const {
    if (_mute) return _preMuteGain;
    float gain = 0.0f;
    if (_functioning) alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// While muted, the gain is only remembered. With gain 0.8, then mute, then a call with 0.5,
// masterGain reports 0.5 and the listener stays at 0 until unmuting applies 0.5.
void SXSoundEngine::setMasterGain(float gain) {
    if (_mute) {
        _preMuteGain = gain;
    } else if (_functioning) {
        alListenerf(AL_GAIN, gain);
        alGetError();
    }
}

void SXSoundEngine::setMute(bool mute) {
    if (mute == _mute) return;
    if (mute) {
        // The gain is read before _mute is set, because masterGain would otherwise return the old
        // remembered value.
        _preMuteGain = masterGain();
        _mute = true;
        if (_functioning) alListenerf(AL_GAIN, 0.0f);
    } else {
        // Cleared first, or setMasterGain would store the gain again instead of applying it.
        _mute = false;
        setMasterGain(_preMuteGain);
    }
}

void SXSoundEngine::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Enabling again lets new sounds play but does not restart those stopped here.
    if (!enabled) stopAllSounds();
}

bool SXSoundEngine::validateBufferId(int soundId) const {
    return soundId >= 0 && soundId < bufferTotal() && _bufferInfo[soundId].loadState == BUFFER_LOADED;
}

// Unlike validateBufferId, this also answers for slots inside the table that hold no loaded sound.
const SXBufferInfo* SXSoundEngine::bufferInfo(int soundId) const {
    return soundId >= 0 && soundId < bufferTotal() ? &_bufferInfo[soundId] : nullptr;
}

// The factor is frames per byte: a stereo 16-bit frame takes 4 bytes, so 88200 bytes at 44100 Hz
// last 0.25 * 88200 / 44100 = 0.5 seconds. A format not listed gives 0, and an id without a loaded
// buffer gives -1.
float SXSoundEngine::bufferDurationInSeconds(int soundId) const {
    if (!validateBufferId(soundId)) return -1.0f;
    const SXBufferInfo& info = _bufferInfo[soundId];
    float factor = 0.0f;
    switch (info.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * static_cast<float>(info.byteSize) / static_cast<float>(info.frequency);
}

int SXSoundEngine::bufferSizeInBytes(int soundId) const {
    return validateBufferId(soundId) ? _bufferInfo[soundId].byteSize : -1;
}

int SXSoundEngine::bufferFrequencyInHertz(int soundId) const {
    return validateBufferId(soundId) ? _bufferInfo[soundId].frequency : -1;
}

} // namespace kite::sound
