#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kite::sound {

// Whole-file samples ready for alBufferData.
struct Samples {
    std::vector<unsigned char> bytes;
    ALenum format = 0;
    ALsizei frequency = 0;
};

// Sound files come in downloaded packs: no reader decodes more than this many sample bytes
// for one file (default 64 MiB).
inline constexpr size_t kDefaultSampleByteLimit = size_t{64} << 20;
void setSampleByteLimit(size_t bytes);
size_t sampleByteLimit();

// WAV (by extension, any case, or without extension) through our RIFF reader, everything else
// converted by libsndfile to 16-bit native-endian interleaved PCM at the file's rate.
std::optional<Samples> readAudioFileSamples(const std::string& path);
// PCM 8 or 16 bits, 1 or 2 channels, little-endian RIFF (extensible headers with a PCM subformat
// too). The data size is capped at the bytes present and cut to whole frames.
std::optional<Samples> readWaveSamples(const std::string& path);
std::optional<Samples> parseWaveSamples(const unsigned char* bytes, size_t size, size_t byteLimit);
std::optional<Samples> readConvertedSamples(const std::string& path);

// Samples as a reader holds them for one use: valid only during the call they are handed to.
struct SampleView {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    ALenum format = 0;
    ALsizei frequency = 0;
};
using SampleUse = std::function<void(const SampleView&)>;

// readAudioFileSamples without the copy: the samples go to `use` straight from the reader's
// storage (the file's bytes, or the decoder's output), which `use` must not read sound files
// into itself (the storage is the thread's). False, and no call, when there are none.
bool useAudioFileSamples(const std::string& path, const SampleUse& use);
bool useWaveSamples(const std::string& path, const SampleUse& use);
bool useConvertedSamples(const std::string& path, const SampleUse& use);

// A sound file read whole for a buffer: its samples, or why there are none.
struct SoundFile {
    std::string path;
    std::optional<Samples> samples;
    std::string error;
};
// Any thread. `path` as SXUtilities looked it up; empty gives no samples.
SoundFile readSoundFile(const std::string& path);

} // namespace kite::sound
