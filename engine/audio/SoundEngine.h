#pragma once

#include "audio/AsynchBufferLoader.h"
#include "base/Ref.h"
#include "base/Value.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kite::sound {

class SXSoundSource;

// Results of playSound that are not source names.
inline constexpr ALuint SOUND_MUTED = 0xFEEDBAB;
inline constexpr ALuint SOUND_NO_SOURCE = 0xFEEDFAC;

enum BufferLoadState { BUFFER_EMPTY = 0, BUFFER_LOADED = 1, BUFFER_FAILED = 2 };

struct SXBufferInfo {
    ALuint alBuffer = 0;
    int loadState = BUFFER_EMPTY;
    void* data = nullptr;
    int format = 0;
    int byteSize = 0;
    int frequency = 0;
};

struct SXSourceInfo {
    bool usable = false;
    ALuint alSource = 0;
    ALuint attachedBuffer = 0;
};

struct SXSourceGroup {
    int nextIndex = 0;
    int scanIndex = 0;
    int sourceCount = 0;
    bool silenced = false;
    bool nonInterruptible = false;
    // Per source: its index in the source table << 1, bit 0 set while locked.
    std::vector<int> statuses;
};

// Short effects played from memory: a table of OpenAL buffers (one per sound id), up to 32
// sources, and source groups that pick which source a new sound takes.
class SXSoundEngine : public Ref {
public:
    static constexpr int kMaxSources = 32;
    static constexpr int kBufferTableStart = 64;
    static constexpr int kBufferTableStep = 16;

    // Takes effect at the next engine's start.
    static void setMixerSampleRate(float rate);
    static float mixerSampleRate();

    SXSoundEngine();
    ~SXSoundEngine() override;
    // Stops everything and frees the OpenAL device, context, sources and buffers; the engine stays
    // as an inert object for whoever still holds it.
    void shutDown();

    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    float masterGain() const;
    void setMasterGain(float gain);
    void setMute(bool mute);
    bool mute() const { return _mute; }
    void setEnabled(bool enabled);
    bool enabled() const { return _enabled; }

    void defineSourceGroups(const int* counts, int total);
    // Elements that are numbers give their integer value, any other 0.
    void defineSourceGroups(const ValueVector& counts);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible);
    // true silences the group (and stops it); false lets it play again.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    // The group's silenced flag.
    bool sourceGroupEnabled(int sourceGroupId) const;
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    const SXSourceGroup* sourceGroup(int sourceGroupId) const;
    void _lockSource(int sourceIndex, bool lock);

    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    const SXBufferInfo* bufferInfo(int soundId) const;
    bool loadBuffer(int soundId, const std::string& filePath);
    // loadBuffer's second half: a file read by readSoundFile (on any thread) into the buffer.
    bool loadBufferFromFile(int soundId, const SoundFile& file);
    // Starts a loader of the batch (see SXAsynchBufferLoader); the caller may keep it or not.
    std::shared_ptr<SXAsynchBufferLoader>
    loadBuffersAsynchronously(std::vector<SXBufferLoadRequest> requests,
                              SXAsynchBufferLoader::Completion completion = {});
    bool loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size, ALsizei frequency);
    bool unloadBuffer(int soundId);
    bool _resizeBuffers(int increment);

    // A source locked for the caller, who owns the result (release it); null when none is had.
    SXSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    ALCcontext* openALContext() const { return _context; }
    ALCdevice* openALDevice() const { return _device; }
    int sourceTotal() const { return _sourceTotal; }
    const SXSourceInfo& sourceInfo(int index) const { return _sourceInfo[index]; }
    bool functioning() const { return _functioning; }
    ALenum lastErrorCode() const { return _lastErrorCode; }
    bool getGainWorks() const { return _getGainWorks; }
    int bufferTotal() const { return static_cast<int>(_bufferInfo.size()); }
    int bufferTableGrowths() const { return _bufferTableGrowths; }
    float asynchLoadProgress() const { return _asynchLoadProgress; }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress = progress; }

    // For sound sources.
    bool _soundSourceAttachToBuffer(SXSoundSource* source, int soundId);
    void _soundSourcePreRelease(SXSoundSource* source);

private:
    void initOpenAL();
    void generateBuffers(int first, int last);
    void generateSources();
    void setUpSourceGroups(const int* counts, int total);
    void testGetGain();
    ALuint sourceIndexForSourceGroup(int sourceGroupId);
    bool isSourcePlaying(ALuint source) const;

    std::vector<SXBufferInfo> _bufferInfo;
    std::array<SXSourceInfo, kMaxSources> _sourceInfo{};
    // The sound source holding each locked source, so that they can be cut loose at the end.
    std::array<SXSoundSource*, kMaxSources> _soundSources{};
    int _sourceTotal = 0;
    std::vector<SXSourceGroup> _sourceGroups;
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    float _preMuteGain = 1.0f;
    std::recursive_mutex _mutexBufferLoad;
    bool _mute = false;
    bool _enabled = true;
    bool _functioning = false;
    ALenum _lastErrorCode = AL_NO_ERROR;
    float _asynchLoadProgress = 0.0f;
    bool _getGainWorks = false;
    int _bufferTableGrowths = 0;
};

} // namespace kite::sound
