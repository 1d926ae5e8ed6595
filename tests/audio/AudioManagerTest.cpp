// Modes, the session stand-in, interruptions and the notices of the audio manager.
#include "audio/AudioManager.h"
#include "AudioFixture.h"
#include "audio/AudioNotifications.h"
#include "audio/AudioSession.h"

#include <sndfile.h>

namespace kite::sound::test {
namespace {

class AudioManagerTest : public AudioFixture {
protected:
    // These tests get the manager directly instead of through the facade, so it is ended here
    // first, while the loopback device and the session are still as the test left them.
    void TearDown() override {
        SXAudioManager::end();
        AudioFixture::TearDown();
    }
    AudioSession& session() { return AudioSession::sharedInstance(); }
};

// One row of the mode table: the configured mode and whether another app is playing, then the
// session category and the music permission expected from the two.
struct ModeCase {
    int mode;
    bool otherAudio;
    const char* category;
    bool willPlay;
};

class AudioManagerModes : public AudioManagerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AudioManagerModes, PickTheCategoryAndWhetherMusicMayPlay) {
    const ModeCase& c = GetParam();
    // Both inputs have to be in place before sharedManager() creates the manager, since the
    // category and the permission are checked straight after that call.
    session().setOtherAudioPlaying(c.otherAudio);
    SXAudioManager::configure(c.mode);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    EXPECT_EQ(manager->audioSessionCategory(), c.category);
    EXPECT_EQ(session().category(), c.category);
    EXPECT_EQ(manager->willPlayBackgroundMusic(), c.willPlay);
    // The configured mode is static and outlives the manager, so the default is put back for the
    // tests that follow.
    SXAudioManager::end();
    SXAudioManager::configure(MODE_MUSIC_UNLESS_OTHER_AUDIO);
}

// MODE_MUSIC_UNLESS_OTHER_AUDIO is the one named mode listed twice, because its result turns on
// the other app. The values 7 and -1 expect the same as that mode: ambient without music when
// other audio plays, solo ambient with music when it doesn't.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioManagerModes,
    ::testing::Values(ModeCase{MODE_EFFECTS_ONLY, false, AudioSession::kCategoryAmbient, false},
                      ModeCase{MODE_EFFECTS_AND_MUSIC, true, AudioSession::kCategorySoloAmbient, true},
                      ModeCase{MODE_MUSIC_UNLESS_OTHER_AUDIO, false, AudioSession::kCategorySoloAmbient,
                               true},
                      ModeCase{MODE_MUSIC_UNLESS_OTHER_AUDIO, true, AudioSession::kCategoryAmbient, false},
                      ModeCase{MODE_MEDIA_PLAYBACK, true, AudioSession::kCategoryPlayback, true},
                      ModeCase{MODE_PLAY_AND_RECORD, false, AudioSession::kCategoryPlayAndRecord, true},
                      ModeCase{7, true, AudioSession::kCategoryAmbient, false},
                      ModeCase{-1, false, AudioSession::kCategorySoloAmbient, true}));

TEST_F(AudioManagerTest, StartsOnceAndSaysSo) {
    int initialised = 0;
    int observer = 0;
    // Registered before the first sharedManager() call, because the notice goes out while the
    // manager is being created. The address of the local variable serves as the key for removal.
    AudioNotificationCenter::defaultCenter().addObserver(&observer, kCDN_AudioManagerInitialised,
                                                         [&] { ++initialised; });
    SXAudioManager* manager = SXAudioManager::sharedManager();
    EXPECT_EQ(SXAudioManager::sharedManager(), manager);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(SXAudioManager::sharedManagerState(), MANAGER_INITIALISED);
    EXPECT_TRUE(manager->soundEngine()->functioning());
    EXPECT_NE(manager->musicContext(), nullptr);
    // Music has an OpenAL context of its own, apart from the one the effects use.
    EXPECT_NE(manager->musicContext(), manager->soundEngine()->openALContext());
    EXPECT_TRUE(manager->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    // Only channels 0 and 1 exist; a higher index gives null, so callers that loop over channels
    // must stay below 2.
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
    EXPECT_FALSE(manager->isDeviceMuted());
    session().setAudioRoute("");
    EXPECT_TRUE(manager->isDeviceMuted());
    // The callback holds references to locals of this test, so it must be gone before they are.
    AudioNotificationCenter::defaultCenter().removeObserver(&observer);
}

// Another app plays music at start: music stays silent until the loaded file is played again.
TEST_F(AudioManagerTest, OtherAudioAtStartKeepsMusicSilentUntilTheSameFileIsPlayedAgain) {
    // Set before the manager exists, so the manager finds the other app already playing when it
    // starts.
    session().setOtherAudioPlaying(true);
    std::string music = toneFile("music.wav", 1.0);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Pausing and resuming must not get round the silence: music that was held back has nothing to
    // resume. Only the second play request for the same file starts it.
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->playBackgroundMusic(music, true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, InterruptionTakesTheContextAwayAndItsEndRestoresMusicAndEffects) {
    std::string music = toneFile("music.wav", 1.0);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    ASSERT_TRUE(manager->isBackgroundMusicPlaying());

    // The interruption reaches the manager through the session. It deactivates the session and
    // leaves no current context, so OpenAL calls for effects have nothing to act on until it ends.
    session().beginInterruption();
    EXPECT_TRUE(manager->interrupted());
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // The player's own end-of-interruption restarts it; the manager brings the context back.
    session().failActivations(2);
    session().endInterruption();
    EXPECT_FALSE(manager->interrupted());
    EXPECT_TRUE(session().isActive());
    // One activation at start-up, then three when the interruption ends: two that are made to fail
    // and a third that succeeds. The manager has to retry, since a single attempt would leave the
    // session inactive.
    EXPECT_EQ(session().activationAttempts(), 1 + 3);
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, InterruptedMusicStaysOffWhenMusicMayNotPlay) {
    // The manager takes its music permission from the mode in force when it is created. Putting
    // the default back on the next lines doesn't change this manager, only those created later.
    SXAudioManager::configure(MODE_EFFECTS_ONLY);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    SXAudioManager::configure(MODE_MUSIC_UNLESS_OTHER_AUDIO);
    std::string music = toneFile("music.wav", 1.0);
    // Both channels are driven directly rather than through playBackgroundMusic(). The same file
    // plays on each, so the difference after the interruption comes from the channel and not from
    // the sound.
    manager->backgroundMusic()->load(music);
    manager->backgroundMusic()->play();
    manager->audioSourceLoad(music, 1)->play();
    session().beginInterruption();
    session().endInterruption();
    EXPECT_FALSE(manager->backgroundMusic()->isPlaying());
    EXPECT_TRUE(manager->audioSourceForChannel(1)->isPlaying());
}

TEST_F(AudioManagerTest, BadContextNoticeDuringAnInterruptionResumes) {
    SXAudioManager* manager = SXAudioManager::sharedManager();
    // Calls the manager's handler directly, without the session, to get the state in which no
    // context is current.
    manager->audioSessionInterrupted();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    // A play with no context fails and posts the notice; the manager resumes.
    std::vector<short> samples(100, 0);
    SXSoundEngine* engine = manager->soundEngine();
    // 200 is the size in bytes: 100 mono samples of 2 bytes each.
    EXPECT_FALSE(engine->loadBufferFromData(0, samples.data(), AL_FORMAT_MONO16, 200, 44100));
    int notices = 0, observer = 0;
    AudioNotificationCenter::defaultCenter().addObserver(&observer, kCDN_BadAlContext, [&] { ++notices; });
    AudioNotificationCenter::defaultCenter().post(kCDN_BadAlContext);
    // Notices are delivered inside post(): the count is already 1 here, with no drain of the
    // main-thread queue.
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    AudioNotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(AudioManagerTest, EnableSwitchStopsEffectsAndRewindsMusic) {
    SXAudioManager* manager = SXAudioManager::sharedManager();
    std::string music = toneFile("music.wav", 1.0);
    manager->playBackgroundMusic(music, true);
    // Moves the playing position on first; without this the check for a position near 0 would pass
    // even if disabling didn't rewind.
    renderLoopback(manager->soundEngine()->openALDevice(), 8192);
    manager->setEnabled(false);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_LT(manager->backgroundMusic()->audioSourcePlayer()->currentTime(), 0.01);
    // While the manager is disabled a direct play on the channel is refused too, so the switch
    // covers more than the music that was playing.
    manager->backgroundMusic()->play();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setEnabled(true);
    manager->backgroundMusic()->play();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

} // namespace
} // namespace kite::sound::test
