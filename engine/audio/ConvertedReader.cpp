#include "audio/SampleReader.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace kite::sound {

namespace {
std::atomic<size_t> g_sampleByteLimit{kDefaultSampleByteLimit};

bool hasNonWaveExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    if (extension.empty()) return false;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension != "wav";
}
} // namespace

void setSampleByteLimit(size_t bytes) {
    g_sampleByteLimit = bytes;
}

size_t sampleByteLimit() {
    return g_sampleByteLimit;
}

std::optional<Samples> readAudioFileSamples(const std::string& path) {
    return hasNonWaveExtension(path) ? readConvertedSamples(path) : readWaveSamples(path);
}

std::optional<Samples> readConvertedSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return std::nullopt;
    std::optional<Samples> result;
    if (info.channels >= 1 && info.channels <= 2 && info.samplerate > 0) {
        const size_t frameBytes = static_cast<size_t>(info.channels) * sizeof(short);
        const size_t maxFrames = sampleByteLimit() / frameBytes;
        // The declared length is only a hint: read in blocks and stop at the cap.
        std::vector<short> pcm;
        if (info.frames > 0)
            pcm.reserve(std::min(static_cast<size_t>(info.frames), maxFrames) * info.channels);
        constexpr sf_count_t kBlockFrames = 4096;
        short block[kBlockFrames * 2];
        size_t frames = 0;
        bool tooLong = false;
        for (;;) {
            sf_count_t got = sf_readf_short(file, block, kBlockFrames);
            if (got <= 0) break;
            if (frames + static_cast<size_t>(got) > maxFrames) {
                tooLong = true;
                break;
            }
            pcm.insert(pcm.end(), block, block + got * info.channels);
            frames += static_cast<size_t>(got);
        }
        if (!tooLong && sf_error(file) == SF_ERR_NO_ERROR) {
            Samples samples;
            samples.bytes.resize(frames * frameBytes);
            if (!pcm.empty()) std::memcpy(samples.bytes.data(), pcm.data(), samples.bytes.size());
            samples.format = info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
            samples.frequency = info.samplerate;
            result = std::move(samples);
        }
    }
    sf_close(file);
    return result;
}

} // namespace kite::sound
