#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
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

// A sound file read whole for a buffer: its samples, or why there are none.
struct SoundFile {
    std::string path;
    std::optional<Samples> samples;
    std::string error;
};
// Any thread. `path` as SXUtilities looked it up; empty gives no samples.
SoundFile readSoundFile(const std::string& path);

} // namespace kite::sound
