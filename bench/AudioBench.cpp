// Effects through the audio facade beside bare OpenAL Soft on a loopback device:
// - 32 looping effects mixed for 10 s of audio (time per second of audio);
// - 100,000 plays of a preloaded effect (time per play, heap allocations counted);
// - preloading 1,000 distinct WAV files beside libsndfile decoding and alBufferData of the same
//   files (time per file; the buffer table's growths printed).
#include "AllocationCounter.h"
#include "Targets.h"
#include "audio/AudioDevice.h"
#include "audio/LoopbackDevice.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SoundEngine.h"
#include "base/FileUtils.h"

#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kite::sound::PlatformAudioEngine;
using kite::sound::SimpleAudioEngine;

// Times the facade against hand-written OpenAL doing the same work, in pairs: mixing, playing and
// preloading. A facade run sits between startFacade and endFacade; a bare run holds a BareOpenAL
// and, for mixing and playing, a BareSources on its current context. Both sides use a loopback
// device, so mixing happens only when renderSeconds asks for samples. Each pair shares the
// constants below, which keeps the ratios registered at the end comparable.
constexpr int kEffects = 32;
constexpr int kMixSeconds = 10;
constexpr int kRenderStep = 1024;
constexpr int kPlays = 100000;
constexpr int kPreloads = 1000;

// The static initialiser runs on the first call only; later calls return the same path, which ends
// in a slash so that file names can be appended directly.
const std::string& folder() {
    static const std::string path = [] {
        // OpenAL Soft reads this variable when it initialises, so it must be set before the first
        // OpenAL call.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The process id keeps two runs at the same time out of each other's files.
        auto dir = std::filesystem::temp_directory_path() / ("kite-audio-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return path;
}

// A step of 0.0628 radians gives a period of about 100 frames, or roughly 441 Hz at 44,100 Hz. The
// peak of 8000 stays well inside the range of a short.
std::vector<short> sine(int frames) {
    std::vector<short> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<short>(8000 * std::sin(i * 0.0628));
    return samples;
}

// A mono 16-bit WAV of `frames` frames, written once.
std::string waveFile(const std::string& name, int frames) {
    std::string path = folder() + name;
    // The name alone decides whether a file is reused: a second call with the same name and
    // another length returns the first file. Each length therefore needs its own name.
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

// Pulls the audio through in steps of kRenderStep frames, each overwriting the same buffer, with
// two floats per frame. The last step takes what remains: 2,500 frames would be rendered as 1024,
// 1024 and 452.
void renderSeconds(ALCdevice* device, int seconds) {
    std::vector<float> out(kRenderStep * 2);
    for (int left = seconds * kite::sound::kLoopbackRate; left > 0; left -= kRenderStep) {
        alcRenderSamplesSOFT(device, out.data(), std::min(left, kRenderStep));
    }
    benchmark::DoNotOptimize(out.data());
}

// A loopback device and context of our own, made as the engine makes its own.
struct BareOpenAL {
    BareOpenAL() {
        // The loopback choice has to come before openAudioDevice, and the context must be current
        // before a BareSources is built, since its al calls act on the current context.
        kite::sound::useLoopbackAudioDevice();
        device = kite::sound::openAudioDevice();
        auto attributes = kite::sound::audioContextAttributes(44100);
        context = alcCreateContext(device, attributes.data());
        alcMakeContextCurrent(context);
    }
    ~BareOpenAL() {
        // Teardown runs in reverse: a context is released before it is destroyed, and the device
        // closes only once its context is gone.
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
        // The size is in bytes, two for each mono sample: 44,100 frames make 88,200 bytes.
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                     44100);
        alGenSources(kEffects, sources);
    }
    ~BareSources() {
        // Sources go first, because OpenAL refuses to delete a buffer still attached to one.
        // Declare a BareSources after its BareOpenAL, so that it is destroyed while the context is
        // still current.
        alDeleteSources(kEffects, sources);
        alDeleteBuffers(1, &buffer);
    }
    ALuint buffer = 0;
    ALuint sources[kEffects] = {};
};

// A play in bare OpenAL: stop, five sets, play.
void barePlay(ALuint source, ALuint buffer, bool loop, float gain, float pan) {
    // OpenAL rejects a new AL_BUFFER on a playing source, so the stop must come first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    alSourcePlay(source);
}

PlatformAudioEngine* startFacade() {
    // Called for its effect on the environment, before the engine opens a device; the path is not
    // needed here.
    folder();
    kite::sound::useLoopbackAudioDevice();
    return PlatformAudioEngine::sharedEngine();
}

void endFacade() {
    SimpleAudioEngine::end();
    kite::sound::restoreDefaultAudioDevice();
}

void BM_AudioMix32EffectsFacade(benchmark::State& state) {
    std::string effect = waveFile("loop.wav", 44100);
    auto* platform = startFacade();
    // Pans cycle through -1, 0 and 1, as in the bare run: of 32 effects 11 get -1, 11 get 0 and 10
    // get 1. Starting them is outside the timing.
    for (int i = 0; i < kEffects; ++i) platform->playEffect(effect, true, 1.0f, (i % 3) - 1.0f, 0.5f);
    for (auto _ : state) renderSeconds(platform->soundEngine()->openALDevice(), kMixSeconds);
    state.counters["items"] = kMixSeconds;
    endFacade();
}
BENCHMARK(BM_AudioMix32EffectsFacade)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AudioMix32EffectsBareOpenAL(benchmark::State& state) {
    BareOpenAL al;
    BareSources bare(44100);
    for (int i = 0; i < kEffects; ++i) barePlay(bare.sources[i], bare.buffer, true, 0.5f, (i % 3) - 1.0f);
    for (auto _ : state) renderSeconds(al.device, kMixSeconds);
    state.counters["items"] = kMixSeconds;
}
BENCHMARK(BM_AudioMix32EffectsBareOpenAL)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AudioPlaySound(benchmark::State& state) {
    auto* platform = startFacade();
    platform->preloadEffect(waveFile("play.wav", 4410));
    auto* engine = platform->soundEngine();
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = kite::bench::allocationCount();
        for (int i = 0; i < kPlays; ++i)
            benchmark::DoNotOptimize(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
        // A running total over all iterations, so the reported counter must be divided by
        // iterations times kPlays to get allocations per play.
        allocations += kite::bench::allocationCount() - before;
    }
    state.counters["items"] = kPlays;
    state.counters["allocations"] = static_cast<double>(allocations);
    endFacade();
}
BENCHMARK(BM_AudioPlaySound)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same plays in bare OpenAL, on sources taken in turn.
void BM_AudioPlaySoundBareOpenAL(benchmark::State& state) {
    BareOpenAL al;
    BareSources bare(4410);
    for (auto _ : state) {
        // Play 32 comes back to source 0, which barePlay stops and restarts even if it is still
        // sounding.
        for (int i = 0; i < kPlays; ++i) barePlay(bare.sources[i % kEffects], bare.buffer, false, 1.0f, 0.0f);
        benchmark::DoNotOptimize(alGetError());
    }
    state.counters["items"] = kPlays;
}
BENCHMARK(BM_AudioPlaySoundBareOpenAL)->UseRealTime()->Unit(benchmark::kMillisecond);

// Distinct names make every preload a new path, though the samples are the same: 2,205 frames, or
// 50 ms each. Both preload benchmarks call this before their timed loops, so writing the files is
// not measured.
std::vector<std::string> preloadFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < kPreloads; ++i) files.push_back(waveFile("p" + std::to_string(i) + ".wav", 2205));
    return files;
}

void BM_AudioPreload1000Effects(benchmark::State& state) {
    auto files = preloadFiles();
    int growths = 0;
    for (auto _ : state) {
        // Starting and ending the engine happens in each iteration but off the clock; with one
        // engine kept throughout, later iterations would ask for files it had already been given.
        state.PauseTiming();
        auto* platform = startFacade();
        state.ResumeTiming();
        for (const auto& file : files) platform->preloadEffect(file);
        state.PauseTiming();
        // Read before endFacade, while the engine is still up. Each iteration overwrites it, so
        // the counter shows the last one's growths rather than a sum.
        growths = platform->soundEngine()->bufferTableGrowths();
        endFacade();
        state.ResumeTiming();
    }
    state.counters["items"] = kPreloads;
    state.counters["table_growths"] = growths;
}
BENCHMARK(BM_AudioPreload1000Effects)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AudioPreload1000EffectsBare(benchmark::State& state) {
    auto files = preloadFiles();
    BareOpenAL al;
    std::vector<ALuint> buffers(kPreloads);
    // The buffer names are generated once, outside the timing; each iteration refills them, as
    // alBufferData replaces a buffer's earlier contents.
    alGenBuffers(kPreloads, buffers.data());
    for (auto _ : state) {
        for (int i = 0; i < kPreloads; ++i) {
            SF_INFO info{};
            SNDFILE* file = sf_open(files[i].c_str(), SFM_READ, &info);
            std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
            sf_readf_short(file, samples.data(), info.frames);
            sf_close(file);
            // The fixed mono format holds because waveFile writes one channel; stereo files would
            // need another format here.
            alBufferData(buffers[i], AL_FORMAT_MONO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * 2), info.samplerate);
        }
    }
    state.counters["items"] = kPreloads;
    alDeleteBuffers(kPreloads, buffers.data());
}
BENCHMARK(BM_AudioPreload1000EffectsBare)->UseRealTime()->Unit(benchmark::kMillisecond);

// The initialiser registers the targets during static initialisation. UseRealTime adds the
// /real_time suffix to benchmark names, so these strings must change along with a function's name
// or its timing mode.
const bool kTargets = [] {
    kite::bench::addRatioTarget(
        {"BM_AudioMix32EffectsFacade/real_time", "BM_AudioMix32EffectsBareOpenAL/real_time", 1.1});
    kite::bench::addRatioTarget(
        {"BM_AudioPlaySound/real_time", "BM_AudioPlaySoundBareOpenAL/real_time", 1.3});
    kite::bench::addRatioTarget(
        {"BM_AudioPreload1000Effects/real_time", "BM_AudioPreload1000EffectsBare/real_time", 1.2});
    return true;
}();

} // namespace
