// Effects through the audio facade beside bare OpenAL Soft on a loopback device, in paired rounds
// by thread CPU time (PairedRounds.h):
// - 32 looping effects mixed for 10 s of audio (time per second of audio);
// - 100,000 plays of a preloaded effect (time per play, heap allocations counted);
// - preloading 1,000 distinct WAV files beside the same files read by hand into buffers made
//   for them (time per file; the buffer table's growths printed), and for reference beside
//   libsndfile decoding into buffers made beforehand.
#include "audio/AudioDevice.h"
#include "audio/LoopbackDevice.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SoundEngine.h"
#include "base/FileUtils.h"
#include "harness/AllocationCounter.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace audio_bench {

using kite::sound::PlatformAudioEngine;
using kite::sound::SimpleAudioEngine;

constexpr int kEffects = 32;
constexpr int kMixSeconds = 10;
constexpr int kRenderStep = 1024;
constexpr int kPlays = 100000;
constexpr int kPreloads = 1000;

const std::string& folder() {
    static const std::string path = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        auto dir = std::filesystem::temp_directory_path() / ("kite-audio-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return path;
}

std::vector<short> sine(int frames) {
    std::vector<short> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<short>(8000 * std::sin(i * 0.0628));
    return samples;
}

// A mono 16-bit WAV of `frames` frames, written once.
std::string waveFile(const std::string& name, int frames) {
    std::string path = folder() + name;
    if (std::filesystem::exists(path)) return path;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    auto samples = sine(frames);
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return path;
}

// Renders `seconds` of audio; returns the loudest sample of the last block (0: nothing played).
float renderSeconds(ALCdevice* device, int seconds) {
    std::vector<float> out(kRenderStep * 2);
    for (int left = seconds * kite::sound::kLoopbackRate; left > 0; left -= kRenderStep) {
        alcRenderSamplesSOFT(device, out.data(), std::min(left, kRenderStep));
    }
    benchmark::DoNotOptimize(out.data());
    float peak = 0;
    for (float sample : out) peak = std::max(peak, std::fabs(sample));
    return peak;
}

// A loopback device and context of our own, made as the engine makes its own.
struct BareOpenAL {
    BareOpenAL() {
        kite::sound::useLoopbackAudioDevice();
        device = kite::sound::openAudioDevice();
        auto attributes = kite::sound::audioContextAttributes(44100);
        context = alcCreateContext(device, attributes.data());
        alcMakeContextCurrent(context);
    }
    ~BareOpenAL() {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        kite::sound::restoreDefaultAudioDevice();
    }
    ALCdevice* device;
    ALCcontext* context;
};

// One buffer of a sine and 32 sources on the current context.
struct BareSources {
    explicit BareSources(int frames) {
        auto samples = sine(frames);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                     44100);
        alGenSources(kEffects, sources);
    }
    ~BareSources() {
        alDeleteSources(kEffects, sources);
        alDeleteBuffers(1, &buffer);
    }
    ALuint buffer = 0;
    ALuint sources[kEffects] = {};
};

// A play in bare OpenAL: stop, five sets, play.
void barePlay(ALuint source, ALuint buffer, bool loop, float gain, float pan) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    alSourcePlay(source);
}

PlatformAudioEngine* startFacade() {
    folder();
    kite::sound::useLoopbackAudioDevice();
    return PlatformAudioEngine::sharedEngine();
}

void endFacade() {
    SimpleAudioEngine::end();
    kite::sound::restoreDefaultAudioDevice();
}

// The facade's engine and a bare loopback context side by side, each made current for its own
// steps; the bare side's sources go before its context.
struct FacadeBeside {
    explicit FacadeBeside(int frames) : platform(startFacade()), facadeContext(alcGetCurrentContext()) {
        bare.emplace();
        sources.emplace(frames);
    }
    ~FacadeBeside() {
        alcMakeContextCurrent(bare->context);
        sources.reset();
        bare.reset();
        alcMakeContextCurrent(facadeContext);
        endFacade();
    }
    void useFacade() const { alcMakeContextCurrent(facadeContext); }
    void useBare() const { alcMakeContextCurrent(bare->context); }

    PlatformAudioEngine* platform;
    ALCcontext* facadeContext;
    std::optional<BareOpenAL> bare;
    std::optional<BareSources> sources;
};

// 32 looping effects mixed for 10 s of audio through the facade against the same 32 played on
// bare sources, in paired rounds by thread CPU time (the mixing runs on the rendering thread).
void BM_AudioMix32EffectsVsBareOpenAL(benchmark::State& state) {
    std::string effect = waveFile("loop.wav", 44100);
    FacadeBeside sides(44100);
    sides.useFacade();
    for (int i = 0; i < kEffects; ++i) sides.platform->playEffect(effect, true, 1.0f, (i % 3) - 1.0f, 0.5f);
    sides.useBare();
    for (int i = 0; i < kEffects; ++i)
        barePlay(sides.sources->sources[i], sides.sources->buffer, true, 0.5f, (i % 3) - 1.0f);
    float facadePeak = 1, barePeak = 1;
    ALCdevice* facadeDevice = sides.platform->soundEngine()->openALDevice();
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { facadePeak = std::min(facadePeak, renderSeconds(facadeDevice, kMixSeconds)); });
        },
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { barePeak = std::min(barePeak, renderSeconds(sides.bare->device, kMixSeconds)); });
        });
    rounds.run(state, kMixSeconds);
    if (facadePeak <= 0 || barePeak <= 0) state.SkipWithError("a side rendered silence");
}
BENCHMARK(BM_AudioMix32EffectsVsBareOpenAL)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100,000 plays of a preloaded effect through the facade against the same plays in bare OpenAL
// (stop, five sets, play, on sources taken in turn), in paired rounds; the facade's heap
// allocations are counted.
void BM_AudioPlaySoundVsBareOpenAL(benchmark::State& state) {
    const std::string effect = waveFile("play.wav", 4410);
    FacadeBeside sides(4410);
    sides.useFacade();
    sides.platform->preloadEffect(effect);
    auto* engine = sides.platform->soundEngine();
    uint64_t allocations = 0;
    int silent = 0;
    kite::bench::PairedRounds rounds(
        [&] {
            sides.useFacade();
            const uint64_t before = kite::bench::allocationCount();
            const double cpu = kite::bench::threadCpuSecondsInPool([&] {
                for (int i = 0; i < kPlays; ++i)
                    if (engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false) == 0) ++silent;
            });
            allocations += kite::bench::allocationCount() - before;
            return cpu;
        },
        [&] {
            sides.useBare();
            const ALuint buffer = sides.sources->buffer;
            const double cpu = kite::bench::threadCpuSecondsInPool([&] {
                for (int i = 0; i < kPlays; ++i)
                    barePlay(sides.sources->sources[i % kEffects], buffer, false, 1.0f, 0.0f);
            });
            if (alGetError() != AL_NO_ERROR) ++silent;
            return cpu;
        });
    rounds.run(state, kPlays);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (silent) state.SkipWithError("a play failed");
}
BENCHMARK(BM_AudioPlaySoundVsBareOpenAL)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<std::string> preloadFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < kPreloads; ++i) files.push_back(waveFile("p" + std::to_string(i) + ".wav", 2205));
    return files;
}

// The floor's preload of `files`: each read whole by hand, its data chunk found, a buffer made
// and filled. Returns the files without samples.
int preloadByHand(const std::vector<std::string>& files, std::vector<ALuint>& buffers) {
    thread_local std::vector<unsigned char> bytes;
    int failed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        bytes.resize(static_cast<size_t>(info.st_size));
        const bool read = ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        // RIFF, WAVE, then chunks of (id, size): fmt and data.
        size_t at = 12, dataAt = 0, dataSize = 0;
        while (read && at + 8 <= bytes.size()) {
            uint32_t size = 0;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], "data", 4) == 0) {
                dataAt = at + 8;
                dataSize = std::min<size_t>(size, bytes.size() - dataAt);
                break;
            }
            at += 8 + size + (size & 1);
        }
        if (dataSize == 0) ++failed;
        alGenBuffers(1, &buffers[i]);
        alBufferData(buffers[i], AL_FORMAT_MONO16, bytes.data() + dataAt, static_cast<ALsizei>(dataSize),
                     44100);
    }
    return failed;
}

// 1,000 preloads through the facade against the same files by hand, in paired rounds by the main
// thread's CPU time (each side's engine or context made and torn down outside the timing).
void BM_AudioPreload1000EffectsVsByHand(benchmark::State& state) {
    const auto files = preloadFiles();
    int growths = 0, facadeMissed = 0, handMissed = 0;
    const auto facade = [&] {
        auto* platform = startFacade();
        const double cpu = kite::bench::threadCpuSecondsInPool([&] {
            for (const auto& file : files) platform->preloadEffect(file);
        });
        growths = platform->soundEngine()->bufferTableGrowths();
        const kite::sound::SXBufferInfo* last = platform->soundEngine()->bufferInfo(kPreloads - 1);
        if (!last || last->loadState != kite::sound::BUFFER_LOADED) ++facadeMissed;
        endFacade();
        return cpu;
    };
    const auto byHand = [&] {
        BareOpenAL al;
        std::vector<ALuint> buffers(files.size());
        const double cpu =
            kite::bench::threadCpuSecondsInPool([&] { handMissed += preloadByHand(files, buffers); });
        alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
        return cpu;
    };
    // A round a side first: the files' pages and the allocator warm on both.
    facade();
    byHand();
    kite::bench::PairedRounds rounds(facade, byHand);
    rounds.run(state, kPreloads);
    state.counters["table_growths"] = growths;
    if (facadeMissed || handMissed) state.SkipWithError("a preload made no buffer");
}
BENCHMARK(BM_AudioPreload1000EffectsVsByHand)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// For reference: the same files decoded through libsndfile into buffers made beforehand.
void BM_AudioPreload1000EffectsSndfile(benchmark::State& state) {
    auto files = preloadFiles();
    BareOpenAL al;
    std::vector<ALuint> buffers(kPreloads);
    alGenBuffers(kPreloads, buffers.data());
    for (auto _ : state) {
        for (int i = 0; i < kPreloads; ++i) {
            SF_INFO info{};
            SNDFILE* file = sf_open(files[i].c_str(), SFM_READ, &info);
            std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
            sf_readf_short(file, samples.data(), info.frames);
            sf_close(file);
            alBufferData(buffers[i], AL_FORMAT_MONO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * 2), info.samplerate);
        }
    }
    state.counters["items"] = kPreloads;
    alDeleteBuffers(kPreloads, buffers.data());
}
BENCHMARK(BM_AudioPreload1000EffectsSndfile)->UseRealTime()->Unit(benchmark::kMillisecond);

const bool kAudioTargets = [] {
    kite::bench::addRatioTarget(
        {"BM_AudioMix32EffectsVsBareOpenAL/iterations:10/manual_time", "", 1.1, 0, true});
    kite::bench::addRatioTarget(
        {"BM_AudioPlaySoundVsBareOpenAL/iterations:10/manual_time", "", 1.3, 0, true});
    kite::bench::addRatioTarget(
        {"BM_AudioPreload1000EffectsVsByHand/iterations:10/manual_time", "", 1.2, 0, true});
    return true;
}();

} // namespace audio_bench
