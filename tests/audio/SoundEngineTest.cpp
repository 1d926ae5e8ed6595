/*
 * Exercises SXSoundEngine directly: choosing sources, groups, locking, the buffer table, pausing
 * and gain. Each test gets a fresh engine, loads samples under an id, plays them and then checks
 * either the engine's own tables or the OpenAL state. play() returns an OpenAL source id or one of
 * two markers: SOUND_MUTED when the request is refused, SOUND_NO_SOURCE when the group has no
 * source to give.
 */
#include "AudioFixture.h"
#include "audio/SoundSource.h"

#include <vector>

namespace kite::sound::test {
namespace {

// An engine of its own on the loopback device, with one second of mono 16-bit samples per id.
class SoundEngineTest : public AudioFixture {
protected:
    // The fixture is set up before the engine is created. If the assertion fails, gtest skips the
    // test body but still runs TearDown, so engine is already assigned by then.
    void SetUp() override {
        AudioFixture::SetUp();
        engine = new SXSoundEngine();
        ASSERT_TRUE(engine->functioning());
    }
    // Reverse order of SetUp: the engine goes first, while the fixture it was built on still
    // stands.
    void TearDown() override {
        engine->release();
        AudioFixture::TearDown();
    }
    // The engine takes its size in bytes, two per frame: the default 44100 frames make 88200
    // bytes, one second.
    bool load(int soundId, int frames = 44100) {
        std::vector<short> samples(frames, 1000);
        return engine->loadBufferFromData(soundId, samples.data(), AL_FORMAT_MONO16,
                                          static_cast<ALsizei>(samples.size() * 2), 44100);
    }
    ALuint play(int soundId = 0, int group = 0) { return engine->playSound(soundId, group, 1, 0, 1, false); }

    SXSoundEngine* engine = nullptr;
};

TEST_F(SoundEngineTest, StartsWith32SourcesInOneGroupAnd64Buffers) {
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);
    EXPECT_EQ(engine->sourceGroup(0)->sourceCount, 32);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
}

TEST_F(SoundEngineTest, The33rdPlayTakesTheFirstSourceInRotation) {
    ASSERT_TRUE(load(0));
    std::vector<ALuint> sources;
    // Nothing is rendered during the test, so the loopback device does not advance and all 32
    // sounds are still playing when the next play comes.
    for (int i = 0; i < 32; ++i) sources.push_back(play());
    for (int i = 0; i < 32; ++i) {
        ASSERT_NE(sources[i], SOUND_MUTED);
        ASSERT_NE(sources[i], SOUND_NO_SOURCE);
        if (i > 0) {
            EXPECT_NE(sources[i], sources[i - 1]);
        }
    }
    // Every source is busy, but the default group may be interrupted, so rotation starts over at
    // the oldest and then moves on by one.
    EXPECT_EQ(play(), sources[0]);
    EXPECT_EQ(play(), sources[1]);
}

// A paused source taken again in rotation plays the new sound from its start, not the old one.
TEST_F(SoundEngineTest, APausedSourceTakenAgainPlaysTheNewSound) {
    ASSERT_TRUE(load(0));
    ASSERT_TRUE(load(1, 22050));
    const ALuint first = play(0);
    engine->pauseSound(first);
    // The paused sound and these 31 use up all 32 sources, which brings the next play round to the
    // paused one.
    for (int i = 1; i < 32; ++i) play(0);
    ASSERT_EQ(play(1), first);
    // The starting values differ from the expected ones, so a query that writes nothing fails the
    // test.
    ALint state = 0, buffer = 0, offset = -1;
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    alGetSourcei(first, AL_BUFFER, &buffer);
    alGetSourcei(first, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(static_cast<ALuint>(buffer), engine->bufferInfo(1)->alBuffer);
    EXPECT_EQ(offset, 0);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupWithAllSourcesPlayingGivesNoSource) {
    ASSERT_TRUE(load(0));
    // Group 0 gets sources 0 to 29 and group 1 the last two, so two plays are enough to fill group
    // 1.
    int counts[] = {30, 2};
    engine->defineSourceGroups(counts, 2);
    engine->setSourceGroupNonInterruptible(1, true);
    ALuint first = play(0, 1), second = play(0, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(play(0, 1), SOUND_NO_SOURCE);
    ALint state = 0;
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    // Once one has stopped, its source is free again.
    engine->stopSound(second);
    // The first sound is still playing, so the stopped source is the only one this play can get.
    EXPECT_EQ(play(0, 1), second);
}

TEST_F(SoundEngineTest, LockedSourcesAreNeverChosen) {
    ASSERT_TRUE(load(0));
    for (bool nonInterruptible : {false, true}) {
        int counts[] = {2};
        // With two sources and one of them locked, all plays have to share the other. An
        // interruptible group gives it out each time; a non-interruptible one may answer
        // SOUND_NO_SOURCE while it is busy, which is why that check is conditional.
        engine->defineSourceGroups(counts, 1);
        engine->setSourceGroupNonInterruptible(0, nonInterruptible);
        SXSoundSource* locked = engine->soundSourceForSound(0, 0);
        ASSERT_TRUE(locked);
        ASSERT_TRUE(locked->play());
        for (int i = 0; i < 4; ++i) {
            ALuint source = play();
            EXPECT_NE(source, locked->sourceId());
            if (!nonInterruptible) {
                EXPECT_NE(source, SOUND_NO_SOURCE);
            }
        }
        EXPECT_TRUE(locked->isPlaying());
        // The id is read before release(), after which the object may be gone.
        ALuint lockedId = locked->sourceId();
        locked->release();
        // Released, the source serves plays again.
        engine->stopAllSounds();
        // Both sources are stopped, so two plays need both of them, and one must be the source
        // that was locked.
        ALuint a = play(), b = play();
        EXPECT_TRUE(a == lockedId || b == lockedId);
    }
}

TEST_F(SoundEngineTest, RefusesWhatCannotPlay) {
    ASSERT_TRUE(load(0));
    // This failed load sets up the "failed buffer" row below. Id 2 is left unloaded for "empty
    // buffer", and 64 is the first id past the initial table.
    ASSERT_FALSE(engine->loadBufferFromData(1, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_EQ(engine->bufferInfo(1)->loadState, BUFFER_FAILED);
    struct Case {
        const char* what;
        int soundId;
        int group;
    } cases[] = {{"failed buffer", 1, 0},      {"empty buffer", 2, 0},  {"negative id", -1, 0},
                 {"id past the table", 64, 0}, {"huge id", 1 << 30, 0}, {"unknown group", 0, 1},
                 {"negative group", 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(play(c.soundId, c.group), SOUND_MUTED) << c.what;

    engine->setSourceGroupEnabled(0, true); // silences the group
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(play(), SOUND_MUTED);
    // The group is opened again before the engine is switched off, so the next refusal can come
    // only from the engine's switch.
    engine->setSourceGroupEnabled(0, false);
    engine->setEnabled(false);
    EXPECT_EQ(play(), SOUND_MUTED);
    engine->setEnabled(true);
    EXPECT_NE(play(), SOUND_MUTED);
}

TEST_F(SoundEngineTest, ResumeOnlyContinuesPausedSources) {
    ASSERT_TRUE(load(0));
    ALuint source = play();
    ALint state = 0;
    engine->pauseSound(source);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    engine->resumeSound(source);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    engine->stopSound(source);
    // alSourcePlay would restart a stopped source, so resuming has to look at the state first; the
    // source must stay AL_STOPPED.
    engine->resumeSound(source);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    // Ids that are markers act on no source.
    engine->stopSound(SOUND_MUTED);
    engine->resumeSound(SOUND_NO_SOURCE);
}

TEST_F(SoundEngineTest, MuteKeepsTheMasterGainForUnmuting) {
    engine->setMasterGain(0.8f);
    engine->setMute(true);
    // The listener's gain is what is heard, while masterGain() is the remembered value. Muting
    // takes the first to 0 and leaves the second at 0.8; the 0.5 set while muted reaches the
    // listener only on unmuting.
    float listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
    engine->setMasterGain(0.5f); // not audible while muted
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    engine->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.5f);
}

TEST_F(SoundEngineTest, BufferTableGrowsInSteps) {
    EXPECT_TRUE(load(64, 10));
    // The table grows in steps of 16 to the first size that holds the id: 64 needs 80 entries, 100
    // needs 112. The second load crosses two steps but counts as one growth.
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_TRUE(load(100, 10));
    EXPECT_EQ(engine->bufferTotal(), 112);
    EXPECT_EQ(engine->bufferTableGrowths(), 2);
    EXPECT_TRUE(engine->validateBufferId(100));
    EXPECT_FALSE(engine->loadBufferFromData(-1, nullptr, 0, 0, 0));
}

TEST_F(SoundEngineTest, DurationFollowsTheFormat) {
    std::vector<unsigned char> bytes(44100, 128);
    struct Case {
        ALenum format;
        float seconds;
    } cases[] = {{AL_FORMAT_MONO8, 1.0f},
                 {AL_FORMAT_MONO16, 0.5f},
                 {AL_FORMAT_STEREO8, 0.5f},
                 {AL_FORMAT_STEREO16, 0.25f}};
    for (const auto& c : cases) {
        // The same 44100 bytes are reloaded under one id each time. Frames of 1, 2, 2 and 4 bytes
        // at 44100 Hz last 1, 0.5, 0.5 and 0.25 seconds.
        ASSERT_TRUE(engine->loadBufferFromData(3, bytes.data(), c.format, 44100, 44100));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), c.seconds);
        EXPECT_EQ(engine->bufferSizeInBytes(3), 44100);
        EXPECT_EQ(engine->bufferFrequencyInHertz(3), 44100);
    }
    // Id 4 is in the table but empty, 99 is outside it; both queries answer -1.
    EXPECT_EQ(engine->bufferDurationInSeconds(4), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(99), -1);
}

TEST_F(SoundEngineTest, UnloadingDetachesPlayingSourcesAndKeepsTheId) {
    ASSERT_TRUE(load(0));
    ALuint source = play();
    // OpenAL refuses to delete a buffer that is still attached to a source, so unloading must stop
    // and detach the playing source first.
    ASSERT_TRUE(engine->unloadBuffer(0));
    ALint state = 0, buffer = -1;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFER, &buffer);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(buffer, 0);
    EXPECT_EQ(engine->bufferInfo(0)->loadState, BUFFER_EMPTY);
    EXPECT_EQ(play(), SOUND_MUTED);
    EXPECT_TRUE(load(0));
    EXPECT_NE(play(), SOUND_MUTED);
    EXPECT_FALSE(engine->unloadBuffer(64));
}

TEST_F(SoundEngineTest, GroupsFromAValueList) {
    // The text value counts as 0 but keeps its place as an empty group; 4 + 0 + 2 + 26 uses all 32
    // sources.
    engine->defineSourceGroups(ValueVector{Value(4), Value("x"), Value(2.0f), Value(26)});
    ASSERT_EQ(engine->sourceGroupTotal(), 4);
    EXPECT_EQ(engine->sourceGroup(0)->sourceCount, 4);
    EXPECT_EQ(engine->sourceGroup(1)->sourceCount, 0);
    EXPECT_EQ(engine->sourceGroup(2)->sourceCount, 2);
    // A status holds the source index shifted left by one, with the lock flag in the lowest bit.
    // Group 2 starts at source 4, after the four of group 0, and is unlocked.
    EXPECT_EQ(engine->sourceGroup(2)->statuses[0], 4 << 1);
    EXPECT_EQ(engine->sourceGroup(3)->sourceCount, 26);
    ASSERT_TRUE(load(0));
    // The group exists but is empty, hence SOUND_NO_SOURCE and not SOUND_MUTED.
    EXPECT_EQ(play(0, 1), SOUND_NO_SOURCE);
    EXPECT_EQ(play(0, 2), engine->sourceInfo(4).alSource);
}

} // namespace
} // namespace kite::sound::test
