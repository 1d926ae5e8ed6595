// The audio facade: clamps, markers, the effect cache and the end of everything.
#include "AudioFixture.h"
#include "SoundFiles.h"
#include "audio/AudioManager.h"
#include "audio/BufferManager.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SoundSource.h"

#include <cmath>
#include <filesystem>

namespace kite::sound::test {
namespace {

// The helpers ask for the shared engine on each call, so they stay valid after a test has ended
// the facade and started it again.
class FacadeTest : public AudioFixture {
protected:
    SXBufferManager* cache() { return PlatformAudioEngine::sharedEngine()->bufferManager(); }
    SXSoundEngine* engine() { return PlatformAudioEngine::sharedEngine()->soundEngine(); }
};

// Needs no fixture, as clampVolume() is tested without an engine. NaN has to give 1, although it
// compares false with both limits, and 1e-6 must pass unchanged instead of being rounded to 0.
TEST(FacadeClampTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float in, out;
    } cases[] = {{1.5f, 1.0f},  {1.0f, 1.0f},   {0.5f, 0.5f},     {1e-6f, 1e-6f}, {0.0f, 0.0f},
                 {-0.2f, 0.0f}, {-INFINITY, 0}, {INFINITY, 1.0f}, {NAN, 1.0f},    {-0.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(clampVolume(c.in), c.out) << c.in;
}

TEST_F(FacadeTest, VolumeSettersClamp) {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    audio->setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.25f);
    audio->setBackgroundMusicVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->setBackgroundMusicVolume(NAN);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(FacadeTest, UnreadableFilesGiveTheMutedMarkerAndNoCacheEntry) {
    // Ten bytes of plain text, so the file exists and opens but can't be read as audio. The
    // missing name and the null name cover the other ways to fail.
    writeBytes(path("text.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect("missing.wav"), kSoundMuted);
    EXPECT_EQ(audio->playEffect("text.wav"), kSoundMuted);
    EXPECT_EQ(audio->playEffect(nullptr), kSoundMuted);
    EXPECT_EQ(cache()->loadedCount(), 0u);
    // The failed ids wait for reuse.
    EXPECT_EQ(cache()->freedBuffers().size(), 1u);
    // Tried again, a failed file still leaves no entry; a good one takes the waiting id.
    EXPECT_EQ(audio->playEffect("text.wav"), kSoundMuted);
    EXPECT_EQ(cache()->loadedCount(), 0u);
    const std::string good = toneFile("good.wav", 0.1);
    EXPECT_NE(audio->playEffect(good.c_str()), kSoundMuted);
    EXPECT_EQ(cache()->loadedCount(), 1u);
    // The good file gets id 0, which empties the list of waiting ids. Without this reuse, repeated
    // failures would eat up the buffer table.
    EXPECT_EQ(cache()->bufferForFile(good, false), 0);
    EXPECT_TRUE(cache()->freedBuffers().empty());
}

TEST_F(FacadeTest, NamesResolveThroughTheSearchPaths) {
    toneFile("click.wav", 0.1);
    auto* audio = SimpleAudioEngine::getInstance();
    unsigned id = audio->playEffect("click.wav");
    EXPECT_NE(id, kSoundMuted);
    // The cache is keyed by the resolved path: the effect was played as click.wav but is found
    // under its full path. The short name and the full path therefore share one buffer.
    EXPECT_EQ(cache()->bufferForFile(path("click.wav"), false), 0);
}

TEST_F(FacadeTest, EachFileLoadsOnceAndAnUnloadedIdIsReused) {
    std::string a = toneFile("a.wav", 0.1), b = toneFile("b.wav", 0.1), c = toneFile("c.wav", 0.1);
    auto* audio = SimpleAudioEngine::getInstance();
    audio->playEffect(a.c_str());
    audio->playEffect(a.c_str());
    audio->preloadEffect(b.c_str());
    // Three requests, two entries: the second play of the first file finds it loaded, and a
    // preload counts like a play. Ids go out in order, 0 and then 1.
    EXPECT_EQ(cache()->loadedCount(), 2u);
    EXPECT_EQ(cache()->bufferForFile(a, false), 0);
    EXPECT_EQ(cache()->bufferForFile(b, false), 1);
    audio->unloadEffect(a.c_str());
    EXPECT_EQ(cache()->bufferForFile(a, false), -1);
    // Unloading has to clear both sides, the file's entry in the cache and the engine's buffer
    // under that id. A buffer left loaded would keep its data while the id is handed to another
    // file.
    EXPECT_EQ(engine()->bufferInfo(0)->loadState, BUFFER_EMPTY);
    // Loaded again, it takes the id it gave back.
    EXPECT_NE(audio->playEffect(a.c_str()), kSoundMuted);
    EXPECT_EQ(cache()->bufferForFile(a, false), 0);
    audio->unloadEffect(a.c_str());
    audio->preloadEffect(c.c_str());
    // A freed id isn't tied to its old file: this one takes 0, although ids above 1 have not been
    // used yet.
    EXPECT_EQ(cache()->bufferForFile(c, false), 0);
    audio->unloadEffect("never-loaded.wav");
}

TEST_F(FacadeTest, The65thEffectGrowsTheTableTo80) {
    auto* audio = SimpleAudioEngine::getInstance();
    std::string file = toneFile("base.wav", 0.01);
    for (int i = 0; i < 65; ++i) {
        std::string copy = path("e" + std::to_string(i) + ".wav");
        // Each round needs a file name of its own, because the cache would answer a repeated name
        // without taking a new id.
        std::filesystem::copy_file(file, copy);
        audio->preloadEffect(copy.c_str());
        // The table starts with 64 buffers and grows by 16. The preload at i = 63 fills it, and
        // the one at i = 64 needs the 65th and brings it to 80.
        EXPECT_EQ(engine()->bufferTotal(), i < 64 ? 64 : 80) << i;
    }
}

TEST_F(FacadeTest, StopWithOrWithoutReleasingDataIsTheSame) {
    std::string music = toneFile("music.wav", 1.0);
    auto* audio = SimpleAudioEngine::getInstance();
    for (bool release : {false, true}) {
        audio->playBackgroundMusic(music.c_str(), true);
        audio->stopBackgroundMusic(release);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(audio->willPlayBackgroundMusic());
        // The player survives the stop even when release is true, so the second round plays the
        // same file again on a channel that still has one.
        EXPECT_NE(PlatformAudioEngine::sharedEngine()->audioManager()->backgroundMusic()->audioSourcePlayer(),
                  nullptr);
    }
}

TEST_F(FacadeTest, EndGivesANewFacadeAndFreshState) {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(0.3f);
    audio->preloadEffect(toneFile("a.wav", 0.1).c_str());
    // Kept only to show that a manager existed. The pointer is not to be used once end() has run.
    SXAudioManager* oldManager = SXAudioManager::existingManager();
    ASSERT_NE(oldManager, nullptr);
    SimpleAudioEngine::end();
    EXPECT_EQ(SXAudioManager::existingManager(), nullptr);
    audio = SimpleAudioEngine::getInstance();
    // The volume of 0.3 and the cached effect belonged to the ended engine; the new one starts
    // from full volume and an empty cache.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(cache()->loadedCount(), 0u);
    EXPECT_NE(SXAudioManager::existingManager(), nullptr);
}

TEST_F(FacadeTest, StopPauseAndResumeOfMarkersTouchNoSource) {
    std::string tone = toneFile("tone.wav");
    auto* audio = SimpleAudioEngine::getInstance();
    unsigned id = audio->playEffect(tone.c_str());
    for (unsigned marker : {kSoundMuted, kSoundNoSource}) {
        audio->pauseEffect(marker);
        audio->stopEffect(marker);
        audio->resumeEffect(marker);
    }
    ALint state = 0;
    // The id from playEffect() is the OpenAL source name itself, so the state can be read without
    // going through the facade. The markers are unsigned values of the same type, which is why
    // pause, stop and resume must filter them out before they reach a source.
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    audio->stopEffect(id);
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(FacadeTest, TheDefaultDeviceSeamOpensTheNullBackEnd) {
    // Must come before getInstance(): the engine opens its device when it is created, and set-up
    // has already chosen the loopback one. The driver setting made at program start keeps the
    // default device off the sound card.
    restoreDefaultAudioDevice();
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_TRUE(engine()->functioning());
    EXPECT_NE(audio->playEffect(toneFile("tone.wav").c_str()), kSoundMuted);
    SimpleAudioEngine::end();
}

TEST_F(FacadeTest, NoDeviceMeansEffectsAreMutedAndNothingBreaks) {
    // An opener that returns null stands for a machine without audio. The engine object still
    // exists but doesn't function, and the calls below have to cope with having no device or
    // context.
    setAudioDeviceSeam({[]() -> ALCdevice* { return nullptr; }, {}});
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_FALSE(engine()->functioning());
    EXPECT_EQ(audio->playEffect(toneFile("tone.wav").c_str()), kSoundMuted);
    audio->playBackgroundMusic(toneFile("music.wav").c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopAllEffects();
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->setEffectsVolume(0.5f);
    SimpleAudioEngine::end();
}

TEST_F(FacadeTest, SoundSourceForFileLocksASourceOfGroupZero) {
    auto* platform = PlatformAudioEngine::sharedEngine();
    EXPECT_EQ(platform->soundSourceForFile(path("missing.wav")), nullptr);
    SXSoundSource* source = platform->soundSourceForFile(toneFile("tone.wav"));
    ASSERT_NE(source, nullptr);
    // Bit 0 of a source's status marks it as locked. While it is set the source belongs to the
    // holder of the SXSoundSource, and release() clears it.
    EXPECT_EQ(engine()->sourceGroup(0)->statuses[source->sourceIndex()] & 1, 1);
    source->release();
    EXPECT_EQ(engine()->sourceGroup(0)->statuses[0] & 1, 0);
}

} // namespace
} // namespace kite::sound::test
