// Locked sound sources, interrupt target groups, the interpolator and the property modifiers.
#include "audio/SoundSource.h"
#include "AudioFixture.h"
#include "audio/AudioManager.h"
#include "audio/BufferManager.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/PropertyModifier.h"
#include "audio/SimpleAudioEngine.h"

#include <cmath>

namespace kite::sound::test {
namespace {

// Gives each test one locked source on a one-second tone, taken from the shared engine. The test
// owns a reference to it, and a test that releases it early must set source to null so that
// TearDown does not release it again.
class SoundSourceTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        platform = PlatformAudioEngine::sharedEngine();
        source = platform->soundSourceForFile(toneFile("tone.wav", 1.0));
        ASSERT_NE(source, nullptr);
    }
    void TearDown() override {
        if (source) source->release();
        AudioFixture::TearDown();
    }
    // Measures loudness as RMS over 50 ms. The 20 ms rendered before that are thrown away, to let
    // a gain change just made settle.
    double level() {
        renderFacade(0.02);
        return renderFacade(0.05).rms();
    }

    PlatformAudioEngine* platform = nullptr;
    SXSoundSource* source = nullptr;
};

TEST_F(SoundSourceTest, StartsNeutralAndTakesItsSettings) {
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FALSE(source->looping());
    EXPECT_NEAR(source->durationInSeconds(), 1.0f, 1e-3);
    source->setPitch(1.5f);
    source->setPan(-0.5f);
    source->setLooping(true);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_TRUE(source->looping());
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->pause());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->rewind());
    EXPECT_TRUE(source->stop());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, ALockedSourceIsNeverCutOffByEffects) {
    ASSERT_TRUE(source->play());
    std::string tone = toneFile("other.wav", 1.0);
    // Forty effects are more than the 32 sources an engine starts with, so the rotation passes the
    // locked source's place at least once. The effects have to take sources from one another
    // instead.
    for (int i = 0; i < 40; ++i) {
        unsigned id = SimpleAudioEngine::getInstance()->playEffect(tone.c_str());
        ASSERT_NE(id, source->sourceId());
        ASSERT_NE(id, kSoundNoSource);
    }
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundSourceTest, AMutedSourceKeepsTheGainItIsGivenForUnmuting) {
    ASSERT_TRUE(source->play());
    // The unmuted level at gain 1 is the reference. Dividing by it below cancels the tone's own
    // amplitude and leaves the gain, 0.3 within 3 percent.
    double full = level();
    source->setMute(true);
    source->setGain(0.3f);
    // The getter reports the gain to be restored, not the silence heard while muted.
    EXPECT_FLOAT_EQ(source->gain(), 0.3f);
    EXPECT_LT(level(), 1e-4);
    source->setMute(false);
    EXPECT_NEAR(level() / full, 0.3, 0.3 * 0.03);
}

TEST_F(SoundSourceTest, DisablingStopsAndKeepsItFromPlaying) {
    ASSERT_TRUE(source->play());
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    source->setEnabled(true);
    EXPECT_TRUE(source->play());
}

TEST_F(SoundSourceTest, SetSoundIdReattachesAndRefusesIdsOutsideTheTable) {
    int other = platform->bufferManager()->bufferForFile(toneFile("short.wav", 0.25), true);
    ASSERT_GE(other, 0);
    EXPECT_TRUE(source->setSoundId(other));
    EXPECT_EQ(source->soundId(), other);
    // The length comes from the newly attached buffer, a quarter of a second instead of one.
    EXPECT_NEAR(source->durationInSeconds(), 0.25f, 1e-3);
    EXPECT_FALSE(source->setSoundId(-1));
    EXPECT_FALSE(source->setSoundId(1000));
    // A refused id leaves the earlier attachment in place.
    EXPECT_EQ(source->soundId(), other);
}

TEST_F(SoundSourceTest, TheEngineEndingFirstLeavesTheSourceInert) {
    ASSERT_TRUE(source->play());
    // The test still holds its reference when the engine goes away. The source must drop its
    // engine pointer, so that later calls fail or do nothing instead of reaching a dead engine.
    SimpleAudioEngine::end();
    EXPECT_EQ(source->engine(), nullptr);
    EXPECT_FALSE(source->play());
    EXPECT_FALSE(source->isPlaying());
    source->setGain(0.5f);
    source->setMute(true);
    EXPECT_EQ(source->durationInSeconds(), -1.0f);
    // Releasing must still work without an engine. Clearing the pointer afterwards keeps TearDown
    // off the freed object.
    source->release();
    source = nullptr;
}

TEST_F(SoundSourceTest, RedefinedGroupsKeepTheSourceLocked) {
    SXSoundEngine* engine = platform->soundEngine();
    int counts[] = {16, 16};
    engine->defineSourceGroups(counts, 2);
    const SXSourceGroup* group = engine->sourceGroup(0);
    // Redefining the groups rebuilds the status lists, and the lock, held in the lowest bit, must
    // survive that. Group 0 begins at source 0, so the source's index is also its position in this
    // list, provided it is below 16.
    EXPECT_EQ(group->statuses[source->sourceIndex()] & 1, 1);
}

TEST_F(SoundSourceTest, TargetGroupsPassSwitchesOnAndRetainTheirTargets) {
    auto* group = new SXAudioInterruptTargetGroup();
    // The group is muted before it has any target, so the source can be muted only by being added.
    group->setMute(true);
    group->addAudioInterruptTarget(source);
    EXPECT_TRUE(source->mute()) << "a target added to a muted group starts muted";
    auto* inner = new SXAudioInterruptTargetGroup();
    // A group is itself a target, so groups nest and a switch set on the outer one reaches the
    // inner one.
    group->addAudioInterruptTarget(inner);
    EXPECT_TRUE(inner->mute());
    group->setEnabled(false);
    EXPECT_FALSE(source->enabled());
    EXPECT_FALSE(inner->enabled());
    // The group keeps its targets alive after their owners let go.
    inner->release();
    source->release();
    // A plain pointer without a reference of its own, valid only as long as the group holds the
    // source. It must not be used after the removal below.
    SXSoundSource* kept = source;
    source = nullptr;
    EXPECT_FALSE(kept->enabled());
    group->setMute(false);
    EXPECT_FALSE(kept->mute());
    group->removeAudioInterruptTarget(kept); // frees it
    // Only the inner group is left.
    EXPECT_EQ(group->targetCount(), 1u);
    group->release();
}

struct InterpolatorCase {
    int type;
    float start, end, t, expected;
};

class InterpolatorTest : public ::testing::TestWithParam<InterpolatorCase> {};

TEST_P(InterpolatorTest, FollowsItsCurve) {
    const auto& c = GetParam();
    // The curve gets its type and both end values up front; interpolate() then takes the position,
    // normally 0 to 1.
    SXFloatInterpolator curve(c.type, c.start, c.end);
    EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6);
}

// The S-curve row is t²(3 - 2t): 0.0625 × 2.5 = 0.15625. The rising exponential row equals 2^(10(t
// - 1)) - 0.001, here 2^-7.5 - 0.001, with exactly 0 at the start; the falling one reaches 2^-1 =
// 0.5 at 0.1. Positions above 1 and NaN give the end value, while a negative position or an
// unknown type gives 0, not the start value.
INSTANTIATE_TEST_SUITE_P(Values, InterpolatorTest,
                         ::testing::Values(InterpolatorCase{INTERPOLATION_LINEAR, 0, 1, 0.25f, 0.25f},
                                           InterpolatorCase{INTERPOLATION_S_CURVE, 0, 1, 0.25f, 0.15625f},
                                           InterpolatorCase{INTERPOLATION_EXPONENTIAL, 0, 1, 0.25f,
                                                            0.0045242717f},
                                           InterpolatorCase{INTERPOLATION_EXPONENTIAL, 0, 1, 0.0f, 0.0f},
                                           InterpolatorCase{INTERPOLATION_EXPONENTIAL, 1, 0, 0.1f, 0.5f},
                                           InterpolatorCase{INTERPOLATION_LINEAR, 2, 4, 1.0f, 4.0f},
                                           InterpolatorCase{INTERPOLATION_S_CURVE, 2, 4, 7.0f, 4.0f},
                                           InterpolatorCase{INTERPOLATION_LINEAR, 2, 4, NAN, 4.0f},
                                           InterpolatorCase{INTERPOLATION_LINEAR, 2, 4, -1.0f, 0.0f},
                                           InterpolatorCase{9, 2, 4, 0.5f, 0.0f}));

TEST_F(SoundSourceTest, ModifiersSetTheirPropertyAndStopTheirTargetAtTheEnd) {
    // The source has to be playing for the stop at the end of the fade to show.
    ASSERT_TRUE(source->play());
    {
        SXSoundSourceFader fader(source, INTERPOLATION_LINEAR, 1.0f, 0.0f);
        // A quarter of the way from 1 to 0 is 0.75. The stop flag is set only after this, and
        // modify(1.0f) then both sets the gain to 0 and stops the source.
        fader.modify(0.25f);
        EXPECT_FLOAT_EQ(source->gain(), 0.75f);
        fader.setStopTargetWhenComplete(true);
        fader.modify(1.0f);
        EXPECT_FLOAT_EQ(source->gain(), 0.0f);
        EXPECT_FALSE(source->isPlaying());
    }
    SXSoundSourcePanner panner(source, INTERPOLATION_LINEAR, -1.0f, 1.0f);
    panner.modify(0.5f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    SXSoundSourcePitchBender bender(source, INTERPOLATION_LINEAR, 1.0f, 2.0f);
    // The new end value counts from the next modify(): 1 + (3 - 1) × 0.5 = 2, where the old end
    // would have given 1.5.
    bender.setEndValue(3.0f);
    bender.modify(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    EXPECT_FLOAT_EQ(bender._getTargetProperty(), 2.0f);

    SXSoundEngineFader engineFader(platform->soundEngine(), INTERPOLATION_LINEAR, 1.0f, 0.5f);
    // A position past the end is held at the end value, 0.5; carrying the line on to 2.0 would
    // give 0.
    engineFader.modify(2.0f);
    EXPECT_FLOAT_EQ(platform->soundEngine()->masterGain(), 0.5f);

    // The base class has no property to set, so it takes a null target and reports 0.
    SXPropertyModifier plain(nullptr, INTERPOLATION_LINEAR, 0, 1);
    plain.modify(1.0f);
    EXPECT_EQ(plain._getTargetProperty(), 0.0f);
}

TEST_F(SoundSourceTest, ALongAudioFaderPausesItsChannelAndOutlivesTheManager) {
    SXLongAudioSource* channel = platform->audioManager()->backgroundMusic();
    platform->playBackgroundMusic(toneFile("music.wav", 1.0), true);
    // Both faders are allocated with new because they must live past SimpleAudioEngine::end() and
    // be deleted at chosen points.
    auto* fader = new SXLongAudioSourceFader(channel, INTERPOLATION_LINEAR, 1.0f, 0.2f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.2f);
    // On completion a long audio channel is paused, where the sound source in the test above is
    // stopped.
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(channel->isPlaying());
    auto* engineFader = new SXSoundEngineFader(platform->soundEngine(), INTERPOLATION_LINEAR, 1.0f, 0.0f);
    // The facade ends while the faders still hold the channel and the old engine.
    SimpleAudioEngine::end();
    // The channel object is still there but has no player behind it: neither the fader nor play()
    // may start anything.
    fader->modify(0.5f);
    channel->play();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(channel->delegate(), nullptr);
    // A new engine starts: the old one, ended, touches none of it, before or after it is let go.
    auto* audio = SimpleAudioEngine::getInstance();
    std::string again = toneFile("again.wav");
    audio->preloadEffect(again.c_str());
    // Remembers the new engine's context, to be compared once the old engine is let go.
    ALCcontext* current = PlatformAudioEngine::sharedEngine()->soundEngine()->openALContext();
    // Halfway from 1 to 0 would set a gain of 0.5. The new engine's volume staying at 1 shows that
    // the old one no longer reaches the listener.
    engineFader->modify(0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    // This lets go of the old engine. The current OpenAL context is shared by the whole process,
    // so its cleanup must not unset the one now in use.
    delete engineFader;
    EXPECT_EQ(alcGetCurrentContext(), current);
    unsigned id = audio->playEffect(again.c_str());
    EXPECT_NE(id, kSoundMuted);
    EXPECT_NE(id, kSoundNoSource);
    delete fader;
}

TEST_F(SoundSourceTest, AFinishedNoticeForAGonePlayerDoesNothing) {
    SXAudioManager* manager = platform->audioManager();
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(toneFile("blip.wav", 0.05), false);
    // Rendering 0.3 s runs well past the end of the 0.05 s file, so the finished notice gets
    // queued but not yet delivered.
    renderFacade(0.3);
    // The notice is queued; the channel loads another file before the main thread runs it.
    manager->preloadBackgroundMusic(toneFile("next.wav", 0.05));
    SimpleAudioEngine::end();
    // The queued notice runs only here, when both its player and the manager are gone; it must
    // notice that and not call the listener.
    drainMainThread();
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace kite::sound::test
