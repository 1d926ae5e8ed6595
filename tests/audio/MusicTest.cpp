// Background music through the facade and the audio manager, rendered on the loopback device.
#include "AudioFixture.h"
#include "SoundFiles.h"
#include "audio/AudioManager.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"

#include <sndfile.h>

#include <chrono>
#include <thread>

namespace kite::sound::test {
namespace {

class MusicTest : public AudioFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first: it creates the folder the music file goes into and
        // installs the loopback device that getInstance() then opens.
        AudioFixture::SetUp();
        // 0.3 s of a 441 Hz sine, stereo Ogg Vorbis.
        music = path("music.ogg");
        ASSERT_TRUE(writeTone(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, {44100, 2, 0.3, 441.0, 0.5}));
        audio = SimpleAudioEngine::getInstance();
    }
    // Fetched anew on each call because end() destroys the manager. The audio pointer below is a
    // stored copy, so a test that ends the facade must assign it again.
    SXAudioManager* manager() { return PlatformAudioEngine::sharedEngine()->audioManager(); }
    // Listening moves playback on by the given time, so each call counts in the timing of a test.
    // The threshold is far below the tone itself: a sine of amplitude 0.5 has an rms of about
    // 0.35.
    bool sounds(double seconds = 0.05) { return renderFacade(seconds).rms() > 0.05; }

    std::string music;
    SimpleAudioEngine* audio = nullptr;
};

TEST_F(MusicTest, MusicIsNotUnderTheEffectsVolumeOrMute) {
    audio->setEffectsVolume(0.0f);
    // This is the mute of the effects engine alone. The setMute() of PlatformAudioEngine, used
    // further down, silences the music as well.
    PlatformAudioEngine::sharedEngine()->soundEngine()->setMute(true);
    audio->playBackgroundMusic(music.c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    renderFacade(0.02);
    EXPECT_TRUE(sounds(0.2));
    audio->setBackgroundMusicVolume(0.0f);
    renderFacade(0.02);
    EXPECT_FALSE(sounds(0.1));
}

TEST_F(MusicTest, PlaysOnceThenStopsAndSendsItsFinishedNotice) {
    int finished = 0;
    manager()->setBackgroundMusicCompletionListener([&] { ++finished; });
    audio->playBackgroundMusic(music.c_str(), false);
    EXPECT_TRUE(sounds(0.2));
    // With the 0.2 s above this makes 0.4 s, past the end of the 0.3 s file, so the next check
    // must hear nothing.
    renderFacade(0.2);
    EXPECT_FALSE(sounds(0.2));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 0) << "the notice waits for the main thread";
    // The end of the music only queues the listener; it runs when the main-thread queue does. Code
    // that waits for the notice without running the scheduler won't get it.
    drainMainThread();
    EXPECT_EQ(finished, 1);
}

TEST_F(MusicTest, LoopsAsAsked) {
    struct Case {
        int64_t loops;
        // The count is of repeats, not of plays: 0 plays the 0.3 s file once, 2 plays it three
        // times for 0.9 s, and -1 goes on without end.
        double soundsUntil; // seconds; 0 for ever
    } cases[] = {{0, 0.3}, {2, 0.9}, {-1, 0}};
    for (const auto& c : cases) {
        SXLongAudioSource* channel = manager()->backgroundMusic();
        channel->load(music);
        channel->setNumberOfLoops(c.loops);
        // Starts playback as well as going back to the beginning; there is no separate play call
        // here.
        channel->rewind();
        double until = c.soundsUntil ? c.soundsUntil : 2.0;
        // For 2 loops this renders 0.8 s, and the check below listens up to 0.85 s, still inside
        // the music. Another 0.1 s leads to 0.95 s, past the end at 0.9 s, where only the endless
        // case may still sound.
        renderFacade(until - 0.1);
        EXPECT_TRUE(sounds(0.05)) << c.loops;
        renderFacade(0.1);
        EXPECT_EQ(sounds(0.2), c.soundsUntil == 0) << c.loops;
        channel->stop();
    }
}

TEST_F(MusicTest, LoopingMusicShorterThanTheQueueGoesRound) {
    audio->playBackgroundMusic(music.c_str(), true);
    // One second is more than three rounds of the 0.3 s file, so the refills have to wrap to its
    // start several times.
    renderFacade(1.0);
    EXPECT_TRUE(sounds(0.2));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, Requests) {
    // resume after stop does nothing; after pause it continues.
    audio->playBackgroundMusic(music.c_str(), true);
    audio->stopBackgroundMusic(true);
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(sounds());
    // Unlike resume, a rewind starts stopped music again.
    audio->rewindBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(sounds());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(sounds());

    // Playing or preloading the loaded file restarts it from the beginning.
    auto* player = manager()->backgroundMusic()->audioSourcePlayer();
    renderFacade(0.1);
    // The position stands at about 0.15 s, from 0.05 s of listening and 0.1 s of rendering, which
    // makes the jump back to 0 visible.
    EXPECT_GT(player->currentTime(), 0.1);
    audio->preloadBackgroundMusic(music.c_str());
    // The same pointer shows that the loaded file was rewound and not opened again. Preloading it
    // doesn't stop it either: it plays on from the start.
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), player);
    EXPECT_LT(player->currentTime(), 0.01);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    renderFacade(0.1);
    audio->playBackgroundMusic(music.c_str(), true);
    EXPECT_LT(player->currentTime(), 0.01);
    audio->stopBackgroundMusic(false);
}

TEST_F(MusicTest, VolumeBeforeLoadingIsKeptAndClamped) {
    audio->setBackgroundMusicVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->setBackgroundMusicVolume(0.25f);
    audio->playBackgroundMusic(music.c_str(), true);
    // The volume was set before this channel had a file, so the manager must keep it and hand it
    // to the player on loading.
    EXPECT_FLOAT_EQ(manager()->backgroundMusic()->audioSourcePlayer()->volume(), 0.25f);
}

TEST_F(MusicTest, MutingSilencesMusicKeepsItsVolumeAndBlocksNewRequests) {
    audio->playBackgroundMusic(music.c_str(), true);
    audio->setBackgroundMusicVolume(0.5f);
    PlatformAudioEngine::sharedEngine()->setMute(true);
    renderFacade(0.02);
    EXPECT_FALSE(sounds());
    // Muting leaves the stored volume alone, so a volume slider doesn't jump to 0 and unmuting
    // knows what to go back to.
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    // A load of the same file while muted restarts it, still silent.
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(music.c_str(), true);
    renderFacade(0.02);
    EXPECT_FALSE(sounds());
    PlatformAudioEngine::sharedEngine()->setMute(false);
    renderFacade(0.02);
    EXPECT_TRUE(sounds());
    EXPECT_FLOAT_EQ(manager()->backgroundMusic()->audioSourcePlayer()->volume(), 0.5f);

    std::string other = toneFile("other.wav");
    PlatformAudioEngine::sharedEngine()->setMute(true);
    // A file that isn't loaded yet is refused while muted, whereas the loaded one above could
    // restart in silence.
    audio->playBackgroundMusic(other.c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, FilesThatCannotOpenLeaveTheChannelQuiet) {
    audio->playBackgroundMusic(path("missing.ogg").c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Each of these runs on a channel whose file failed to open and must leave it stopped.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->rewindBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(sounds());
}

TEST_F(MusicTest, EndAndStartAgainAnyNumberOfTimes) {
    for (int round = 0; round < 3; ++round) {
        // Ending the facade makes the old pointer useless, so each round fetches a new one.
        audio = SimpleAudioEngine::getInstance();
        audio->playBackgroundMusic(music.c_str(), true);
        unsigned id = audio->playEffect(toneFile("tone.wav").c_str());
        EXPECT_NE(id, kSoundMuted);
        EXPECT_TRUE(sounds());
        audio->setEffectsVolume(0.5f);
        SimpleAudioEngine::end();
        EXPECT_EQ(SXAudioManager::existingManager(), nullptr);
    }
    audio = SimpleAudioEngine::getInstance();
    // The 0.5 set in the last round must not leak into the new engine.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, StreamingThreadKeepsMusicFlowing) {
    // Set-up has already started an engine with streaming threads off, so it is ended and started
    // again for the switch to apply.
    SimpleAudioEngine::end();
    MusicPlayer::setStreamingThreadEnabled(true);
    audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic(music.c_str(), true);
    ALCdevice* device = PlatformAudioEngine::sharedEngine()->soundEngine()->openALDevice();
    // Render without refilling by hand, leaving the thread time to refill.
    double quietSteps = 0;
    for (int step = 0; step < 20; ++step) {
        // Calls the loopback device directly, since renderFacade() would refill the music itself
        // and hide a thread that does nothing. Each step takes 3072 frames and measures the last
        // 1024; the sleep then lets the thread catch up, as rendering runs faster than real time.
        if (renderLoopback(device, 2048).empty()) break;
        Render chunk{renderLoopback(device, 1024)};
        if (chunk.rms() < 0.05) ++quietSteps;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(quietSteps, 0);
    SimpleAudioEngine::end();
}

} // namespace
} // namespace kite::sound::test
