/*
 * Picks a reader by file extension and decodes the non-WAV files through libsndfile into 16-bit
 * PCM. The use functions lend a view of the samples to a callback, and the read functions return
 * an owned copy. Both routes for converted files share one decoding loop, which is bounded by a
 * byte limit that can be changed at run time.
 */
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
    // The text after the last dot of the file's name.
    size_t dot = path.size();
    while (dot > 0 && path[dot - 1] != '.' && path[dot - 1] != '/') --dot;
    // No usable extension counts as WAV: "dir.x/file" stops at the slash and "song." has nothing
    // after its dot. "a.ogg" goes on to the comparison below.
    if (dot == 0 || path[dot - 1] != '.' || dot == path.size()) return false;
    // Setting this bit folds ASCII capitals to lower case, so "WAV" and "wav" compare equal.
    const auto lower = [&](size_t i) { return path[i] | 0x20; };
    return !(path.size() - dot == 3 && lower(dot) == 'w' && lower(dot + 1) == 'a' && lower(dot + 2) == 'v');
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

bool useAudioFileSamples(const std::string& path, const SampleUse& use) {
    return hasNonWaveExtension(path) ? useConvertedSamples(path, use) : useWaveSamples(path, use);
}

bool useConvertedSamples(const std::string& path, const SampleUse& use) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    std::vector<short> pcm;
    std::optional<SampleView> samples;
    if (info.channels >= 1 && info.channels <= 2 && info.samplerate > 0) {
        const size_t frameBytes = static_cast<size_t>(info.channels) * sizeof(short);
        // Whole frames only: a limit of 1,000,000 bytes gives 250,000 stereo frames of 4 bytes
        // each.
        const size_t maxFrames = sampleByteLimit() / frameBytes;
        // The declared length is only a hint: read in blocks and stop at the cap.
        if (info.frames > 0)
            pcm.reserve(std::min(static_cast<size_t>(info.frames), maxFrames) * info.channels);
        constexpr sf_count_t kBlockFrames = 4096;
        short block[kBlockFrames * 2];
        size_t frames = 0;
        bool tooLong = false;
        for (;;) {
            sf_count_t got = sf_readf_short(file, block, kBlockFrames);
            if (got <= 0) break;
            // A file over the limit is refused as a whole, not cut short.
            if (frames + static_cast<size_t>(got) > maxFrames) {
                tooLong = true;
                break;
            }
            pcm.insert(pcm.end(), block, block + got * info.channels);
            frames += static_cast<size_t>(got);
        }
        // A read that returns nothing can mean the end or a decoding error, so the error state
        // decides. A file with no frames still succeeds, with a view of size 0.
        if (!tooLong && sf_error(file) == SF_ERR_NO_ERROR)
            samples = SampleView{reinterpret_cast<const unsigned char*>(pcm.data()), frames * frameBytes,
                                 info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, info.samplerate};
    }
    sf_close(file);
    // The view points into pcm, so the callback must copy whatever it wants to keep after it
    // returns.
    if (samples) use(*samples);
    return samples.has_value();
}

std::optional<Samples> readConvertedSamples(const std::string& path) {
    std::optional<Samples> result;
    useConvertedSamples(path, [&](const SampleView& view) {
        Samples samples;
        samples.bytes.assign(view.bytes, view.bytes + view.size);
        samples.format = view.format;
        samples.frequency = view.frequency;
        result = std::move(samples);
    });
    return result;
}

} // namespace kite::sound
