// The sound engine's buffer table: loading, unloading and growth.
#include "audio/AudioUtilities.h"
#include "audio/SampleReader.h"
#include "audio/SoundEngine.h"

#include <filesystem>
#include <limits>
#include <optional>

namespace kite::sound {

// Failure is told by empty samples plus a text in error. The path stays set even when reading
// fails, and loadBufferFromFile relies on that: a file with no path leaves the table alone, while
// a path without samples marks the buffer failed.
SoundFile readSoundFile(const std::string& path) {
    SoundFile file;
    file.path = path;
    if (path.empty()) {
        file.error = "no file named";
        return file;
    }
    file.samples = readAudioFileSamples(path);
    if (!file.samples) {
        // The error_code overload keeps exists() from throwing; a check that itself fails reads as
        // false and gives "no such file".
        std::error_code error;
        file.error =
            std::filesystem::exists(path, error) ? "not a sound file that can be read" : "no such file";
    } else if (file.samples->bytes.size() > static_cast<size_t>(std::numeric_limits<ALsizei>::max())) {
        // Dropping the samples sends loadBufferFromFile down its failure branch, and keeps its
        // cast of the size to ALsizei within range.
        file.samples.reset();
        file.error = "more samples than OpenAL takes";
    }
    return file;
}

bool SXSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    std::string found;
    const std::string& path = SXUtilities::fullPath(filePath, found);
    if (path.empty()) return false;
    // The samples go to OpenAL from where the reader holds them, not copied first; samples that
    // cannot be read, or more than OpenAL takes, mark the buffer failed (as readSoundFile has it).
    // The callback holds one reference, small enough to need no allocation.
    struct Load {
        SXSoundEngine* engine;
        int soundId;
        // Stays empty when the callback did not run or refused the size; otherwise it holds
        // loadBufferFromData's own verdict.
        std::optional<bool> loaded;
    } load{this, soundId, {}};
    useAudioFileSamples(path, [&load](const SampleView& samples) {
        if (samples.size <= static_cast<size_t>(std::numeric_limits<ALsizei>::max()))
            load.loaded =
                load.engine->loadBufferFromData(load.soundId, samples.bytes, samples.format,
                                                static_cast<ALsizei>(samples.size), samples.frequency);
    });
    // With no verdict, a null data pointer records the failure in the table. A verdict of false is
    // passed on as it is, since that call has already dealt with the entry.
    return load.loaded ? *load.loaded : loadBufferFromData(soundId, nullptr, 0, 0, 0);
}

bool SXSoundEngine::loadBufferFromFile(int soundId, const SoundFile& file) {
    if (file.path.empty()) return false;
    if (!file.samples) return loadBufferFromData(soundId, nullptr, 0, 0, 0);
    const Samples& samples = *file.samples;
    return loadBufferFromData(soundId, samples.bytes.data(), samples.format,
                              static_cast<ALsizei>(samples.bytes.size()), samples.frequency);
}

std::shared_ptr<SXAsynchBufferLoader>
SXSoundEngine::loadBuffersAsynchronously(std::vector<SXBufferLoadRequest> requests,
                                         SXAsynchBufferLoader::Completion completion) {
    auto loader = SXAsynchBufferLoader::create(std::move(requests), this, std::move(completion));
    loader->start();
    return loader;
}

// Every load ends here: the table grows to hold the id, an entry used before is emptied, and the
// samples are uploaded. Returns false for a negative id or an engine that is not functioning, in
// both cases without touching the table.
bool SXSoundEngine::loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size,
                                       ALsizei frequency) {
    // unloadBuffer takes this mutex again on the same thread, so it has to be a recursive one.
    std::lock_guard lock(_mutexBufferLoad);
    if (soundId < 0 || !_functioning) return false;
    if (soundId >= bufferTotal()) {
        int missing = soundId - bufferTotal() + 1;
        // Rounds up to whole steps of 16. With 64 entries, id 70 misses 7 and adds 16 (80 in all);
        // id 80 misses 17 and adds 32 (96 in all).
        int increment = (missing + kBufferTableStep - 1) / kBufferTableStep * kBufferTableStep;
        if (!_resizeBuffers(increment)) return false;
    }
    SXBufferInfo& info = _bufferInfo[soundId];
    // Null data is how the loaders report a failed read. The check comes after the growth so that
    // an id beyond the old end also has an entry to carry BUFFER_FAILED.
    if (!data) {
        info.loadState = BUFFER_FAILED;
        return false;
    }
    // A failed entry is unloaded too, not just a loaded one, so a retry starts from a fresh OpenAL
    // buffer.
    if (info.loadState != BUFFER_EMPTY && !unloadBuffer(soundId)) return false;
    // alBufferData copies the samples, so the caller's memory need not outlast this call.
    alBufferData(info.alBuffer, format, data, size, frequency);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        info.loadState = BUFFER_FAILED;
        return false;
    }
    info.format = format;
    info.byteSize = size;
    info.frequency = frequency;
    info.loadState = BUFFER_LOADED;
    return true;
}

// Growing can move the vector's storage, so pointers and references into the table do not survive
// it; loadBufferFromData takes its reference afterwards for that reason. Refuses an increment of
// zero or less.
bool SXSoundEngine::_resizeBuffers(int increment) {
    if (increment <= 0) return false;
    int oldTotal = bufferTotal();
    try {
        _bufferInfo.resize(static_cast<size_t>(oldTotal) + static_cast<size_t>(increment));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++_bufferTableGrowths;
    // The new entries start out as BUFFER_EMPTY with name 0; the range passed is inclusive, hence
    // the - 1.
    generateBuffers(oldTotal, bufferTotal() - 1);
    return true;
}

// Empties one entry but leaves it usable: the old OpenAL buffer is deleted and a new name
// generated in its place, ready for the next upload.
bool SXSoundEngine::unloadBuffer(int soundId) {
    std::lock_guard lock(_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal() || !_context) return false;
    SXBufferInfo& info = _bufferInfo[soundId];
    for (auto& source : _sourceInfo) {
        // OpenAL refuses to delete a buffer that is still attached to a source, so each usable
        // source holding this one is detached first.
        if (!source.usable || source.attachedBuffer != info.alBuffer) continue;
        // The stop must precede the detach, because AL_BUFFER cannot be changed on a playing
        // source.
        alSourceStop(source.alSource);
        _lastErrorCode = alGetError();
        alSourcei(source.alSource, AL_BUFFER, 0);
        _lastErrorCode = alGetError();
        // The record is cleared only when OpenAL accepted the detach, so it keeps matching what
        // the source really holds.
        if (_lastErrorCode == AL_NO_ERROR) source.attachedBuffer = 0;
    }
    alDeleteBuffers(1, &info.alBuffer);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        info.loadState = BUFFER_FAILED;
        return false;
    }
    alGenBuffers(1, &info.alBuffer);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        info.loadState = BUFFER_FAILED;
        return false;
    }
    info.loadState = BUFFER_EMPTY;
    return true;
}

} // namespace kite::sound
