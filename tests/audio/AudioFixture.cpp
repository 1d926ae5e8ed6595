/*
 * Gives each test its own temp folder, a loopback audio device and a clean session, then measures
 * what the engine renders into memory. Set-up puts the loopback device in place and switches
 * streaming threads off before a test starts an engine, and tear-down ends the engine before it
 * puts the defaults back. Rendering pulls interleaved stereo samples in small steps and refills
 * the music players by hand between them, so results don't hang on thread timing. The measures in
 * Render then work on those samples.
 */
#include "AudioFixture.h"

#include "SoundFiles.h"
#include "audio/AudioManager.h"
#include "audio/AudioSession.h"
#include "audio/MusicPlayer.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kite::sound::test {

namespace {
// Before anything opens OpenAL: no test reaches a sound card.
const bool g_nullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();
} // namespace

double Render::rms() const {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

double Render::channelEnergy(int channel) const {
    double sum = 0;
    for (size_t i = channel; i < samples.size(); i += 2) sum += double(samples[i]) * samples[i];
    return sum;
}

int Render::zeroCrossings() const {
    int count = 0;
    // Left samples sit at even indices, so i - 2 is the previous one. Zero counts as positive:
    // left samples -0.1, 0, 0.1 make one crossing.
    for (size_t i = 2; i < samples.size(); i += 2) {
        if ((samples[i - 2] < 0) != (samples[i] < 0)) ++count;
    }
    return count;
}

Render Render::tail(int frames) const {
    // Asking for more frames than were rendered returns them all, so the start iterator can't fall
    // before begin().
    size_t keep = std::min(samples.size(), static_cast<size_t>(frames) * 2);
    return {std::vector<float>(samples.end() - static_cast<std::ptrdiff_t>(keep), samples.end())};
}

void AudioFixture::SetUp() {
    ASSERT_TRUE(g_nullDriver);
    static int counter = 0;
    // The process id keeps parallel test runs apart, the counter keeps apart the tests of one run.
    _folder = (std::filesystem::temp_directory_path() /
               ("kite-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                  .string() +
              "/";
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    platform::setFolders("", _folder);
    FileUtils::getInstance()->setSearchPaths({_folder});
    FileUtils::getInstance()->purgeCachedEntries();
    useLoopbackAudioDevice();
    MusicPlayer::setStreamingThreadEnabled(false);
    AudioSession::sharedInstance().resetForTests();
    Director::getInstance();
}

void AudioFixture::TearDown() {
    SimpleAudioEngine::end();
    // Drained so that callbacks this test left in the queue don't run during the next one.
    drainMainThread();
    restoreDefaultAudioDevice();
    MusicPlayer::setStreamingThreadEnabled(true);
    AudioSession::sharedInstance().resetForTests();
    FileUtils::getInstance()->setSearchPaths({});
    std::filesystem::remove_all(_folder);
}

std::string AudioFixture::toneFile(const std::string& name, double seconds, double frequency) {
    std::string file = path(name);
    EXPECT_TRUE(writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 1, seconds, frequency, 0.5}));
    return file;
}

Render AudioFixture::render(ALCdevice* device, double seconds) {
    Render result;
    int frames = static_cast<int>(seconds * kLoopbackRate);
    constexpr int kStep = 1024;
    while (frames > 0) {
        // Uses existingManager() so that rendering a bare device doesn't create a manager as a
        // side effect.
        if (SXAudioManager* manager = SXAudioManager::existingManager()) {
            for (int channel = 0; channel < 2; ++channel) {
                if (auto* player = manager->audioSourceForChannel(channel)->audioSourcePlayer())
                    player->refill();
            }
        }
        int step = std::min(frames, kStep);
        auto chunk = renderLoopback(device, step);
        result.samples.insert(result.samples.end(), chunk.begin(), chunk.end());
        frames -= step;
    }
    return result;
}

Render AudioFixture::renderFacade(double seconds) {
    return render(PlatformAudioEngine::sharedEngine()->soundEngine()->openALDevice(), seconds);
}

void AudioFixture::drainMainThread() {
    // A zero time step runs what is queued without moving scheduler time on.
    Director::getInstance()->getScheduler()->update(0.0f);
}

} // namespace kite::sound::test
